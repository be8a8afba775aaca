// The random chain. Every draw is a pure function of the previous one (or of the seed), so a
// run that starts from the same seed and makes the same calls repeats exactly. Each thread
// holds a chain of its own; a run made on another thread hands its chain back with
// SaveRandomChain and RestoreRandomChain, so that a later stage that does not reseed continues
// it as if the run had been made here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grove {

// Draws from the chain: a seed above 0 restarts it first. Returns a single in [0, 1).
float NextRandom(float seed);

// Fills out[0..n-1] with exactly the values that n calls of NextRandom(0) would return, and
// leaves the chain (and DrawNext) where those calls would; one reseed costs less this way.
void NextRandomRun(float* out, std::size_t n);

// A stretch of the chain taken in one step, so that its values can be read in any order and
// from any thread: value k of the stretch is what the k-th of n calls of NextRandom(0) would
// have returned, and DrawNextAfter(k) what DrawNext would have returned right after it.
class RandomStretch {
 public:
  RandomStretch() = default;
  float At(uint64_t k) const;
  float DrawNextAfter(uint64_t k) const;

 private:
  friend RandomStretch TakeRandomStretch(uint64_t n);
  explicit RandomStretch(uint32_t start) : start_(start) {}
  uint32_t start_ = 0;
};

// Takes the next n draws of the chain: afterwards the chain (and DrawNext) stands where n
// calls of NextRandom(0) would have left it. Nothing moves for n = 0.
RandomStretch TakeRandomStretch(uint64_t n);

// The source behind the chain. ReseedAndDraw restarts the source from x and returns its
// first number; DrawNext returns the next number since the last reseed without moving the
// chain. Values lie on the grid k / 2^24, k = 0 .. 2^24 - 1 (every such single is exact),
// and the chain x -> ReseedAndDraw(-x) walks through all 2^24 of them before it repeats.
float ReseedAndDraw(float x);
float DrawNext();

inline constexpr uint32_t RandomGridSize = 1u << 24;

// The last value drawn by NextRandom (0 before the first draw).
float RandomChainValue();
void SetRandomChainValue(float value);

// The whole state of this thread's chain, to be put in place on another thread.
struct RandomChainState {
  float Value = 0;
  uint32_t LastIndex = 0;
  uint32_t NextCount = 0;
  float LastIndexValue = -1;
};
RandomChainState SaveRandomChain();
void RestoreRandomChain(const RandomChainState& state);

}  // namespace grove
