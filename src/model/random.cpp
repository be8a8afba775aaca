#include "model/random.h"

#include <cmath>
#include <cstring>

namespace grove {
namespace {

constexpr uint32_t Mask = RandomGridSize - 1;
constexpr float GridStep = 1.0f / static_cast<float>(RandomGridSize);

// Each thread has a chain of its own: a stage that runs away from the window's thread draws
// the same values as on it, whatever the windows draw meanwhile.
thread_local float randomChain = 0;
thread_local uint32_t lastIndex = 0;     // position of the last reseed on the source's cycle
thread_local uint32_t nextCount = 0;     // draws of DrawNext since that reseed
thread_local float lastIndexValue = -1;  // the chain's value at lastIndex (-1: none yet)

// Odd multipliers mod 2^24 and their inverses.
constexpr uint32_t M1 = 0x9E3779u | 1u, M2 = 0x85EBCBu | 1u, M3 = 0xC2B2AEu | 1u;

constexpr uint32_t InverseMod24(uint32_t a) {
  uint32_t x = a;  // Newton iteration: each step doubles the correct low bits
  for (int i = 0; i < 5; ++i) x = (x * (2u - a * x)) & Mask;
  return x;
}
constexpr uint32_t I1 = InverseMod24(M1), I2 = InverseMod24(M2), I3 = InverseMod24(M3);
static_assert(((M1 * I1) & Mask) == 1 && ((M2 * I2) & Mask) == 1 && ((M3 * I3) & Mask) == 1);

inline uint32_t XorShiftInverse(uint32_t y, int s) {
  uint32_t x = y;
  for (int k = s; k < 24; k += s) x = y ^ (x >> s);
  return x;
}

// A bijection of the 24-bit integers that scatters consecutive inputs.
inline uint32_t Scatter(uint32_t x, uint32_t key) {
  x = (x ^ key) & Mask;
  x ^= x >> 12;
  x = (x * M1) & Mask;
  x ^= x >> 11;
  x = (x * M2) & Mask;
  x ^= x >> 13;
  x = (x * M3) & Mask;
  x ^= x >> 12;
  return x;
}

inline uint32_t Gather(uint32_t y, uint32_t key) {
  y = XorShiftInverse(y, 12);
  y = (y * I3) & Mask;
  y = XorShiftInverse(y, 13);
  y = (y * I2) & Mask;
  y = XorShiftInverse(y, 11);
  y = (y * I1) & Mask;
  y = XorShiftInverse(y, 12);
  return (y ^ key) & Mask;
}

constexpr uint32_t ChainKey = 0x5A17C3u;
constexpr uint32_t NextKey = 0x3C96E1u;

inline float GridValue(uint32_t k) {
  return static_cast<float>(k) * GridStep;
}

}  // namespace

float ReseedAndDraw(float x) {
  // A value of the chain (negated, as NextRandom passes it) continues the cycle; any other
  // single is hashed onto a starting place of the cycle.
  const float v = -x;
  const float scaled = v * static_cast<float>(RandomGridSize);
  uint32_t index;
  if (v >= 0 && v < 1 && scaled == std::floor(scaled)) {
    index = (Gather(static_cast<uint32_t>(scaled), ChainKey) + 1) & Mask;
  } else {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits ^= bits >> 16;
    bits *= 0x7FEB352Du;
    bits ^= bits >> 15;
    bits *= 0x846CA68Bu;
    bits ^= bits >> 16;
    index = bits & Mask;
  }
  lastIndex = index;
  nextCount = 0;
  lastIndexValue = GridValue(Scatter(index, ChainKey));
  return lastIndexValue;
}

float DrawNext() {
  ++nextCount;
  return GridValue(Scatter((lastIndex + nextCount) & Mask, NextKey));
}

float NextRandom(float seed) {
  if (seed > 0) randomChain = seed;
  if (randomChain == lastIndexValue) {
    // The chain stands where the last draw left it: the next place on the cycle, without
    // searching the cycle for the value (the same result ReseedAndDraw gives).
    lastIndex = (lastIndex + 1) & Mask;
    nextCount = 0;
    lastIndexValue = GridValue(Scatter(lastIndex, ChainKey));
    randomChain = lastIndexValue;
    return randomChain;
  }
  randomChain = ReseedAndDraw(-randomChain);
  return randomChain;
}

void NextRandomRun(float* out, std::size_t n) {
  if (n == 0) return;
  out[0] = NextRandom(0);
  // The chain walks the source's cycle one place per draw from a value of the chain.
  for (std::size_t k = 1; k < n; ++k) {
    out[k] = GridValue(Scatter((lastIndex + static_cast<uint32_t>(k)) & Mask, ChainKey));
  }
  lastIndex = (lastIndex + static_cast<uint32_t>(n - 1)) & Mask;
  nextCount = 0;
  randomChain = out[n - 1];
  lastIndexValue = randomChain;
}

RandomStretch TakeRandomStretch(uint64_t n) {
  if (n == 0) return RandomStretch(lastIndex);
  NextRandom(0);  // the first draw settles the place on the cycle, reseeding if it must
  const RandomStretch stretch(lastIndex);
  lastIndex = static_cast<uint32_t>((lastIndex + (n - 1)) & Mask);
  nextCount = 0;
  randomChain = GridValue(Scatter(lastIndex, ChainKey));
  lastIndexValue = randomChain;
  return stretch;
}

float RandomStretch::At(uint64_t k) const {
  return GridValue(Scatter(static_cast<uint32_t>((start_ + k) & Mask), ChainKey));
}

float RandomStretch::DrawNextAfter(uint64_t k) const {
  return GridValue(Scatter(static_cast<uint32_t>((start_ + k + 1) & Mask), NextKey));
}

float RandomChainValue() {
  return randomChain;
}
void SetRandomChainValue(float value) {
  randomChain = value;
}

RandomChainState SaveRandomChain() {
  return {randomChain, lastIndex, nextCount, lastIndexValue};
}

void RestoreRandomChain(const RandomChainState& state) {
  randomChain = state.Value;
  lastIndex = state.LastIndex;
  nextCount = state.NextCount;
  lastIndexValue = state.LastIndexValue;
}

}  // namespace grove
