/*
 * Checks the shared helpers that the generation stages draw on: the random chain, the vector and
 * 2D rotations, modifier curve evaluation and colour packing. The random tests pin how the chain's
 * calls relate to each other. NextRandom with a zero seed continues from the last value it
 * returned, and a nonzero seed restarts the chain. DrawNext reads the same underlying source
 * without moving the chain value. NextRandomRun must match a sequence of single calls exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "model/geometry.h"
#include "model/random.h"
#include "model/templates.h"

namespace grove {
namespace {

// Replaying from the same chain value gives the same draws. A nonzero seed restarts the chain, so
// NextRandom(5) repeats whatever came between, and a different seed gives a different value.
TEST(Random, ChainIsAPureFunctionOfItsLastValue) {
  SetRandomChainValue(0.25f);
  const float a1 = NextRandom(0), a2 = NextRandom(0);
  SetRandomChainValue(0.9f);
  NextRandom(0);
  SetRandomChainValue(0.25f);
  EXPECT_EQ(NextRandom(0), a1);
  EXPECT_EQ(NextRandom(0), a2);
  const float five = NextRandom(5);
  NextRandom(0);
  EXPECT_EQ(NextRandom(5), five);
  EXPECT_NE(NextRandom(6), five);
}

// NextRandom(42) reseeds the source. The two DrawNext calls then leave RandomChainValue untouched,
// and they come out the same after the same reseed.
TEST(Random, DrawNextLeavesTheChainAndRepeatsFromTheLastReseed) {
  NextRandom(42);
  const float chain = RandomChainValue();
  const float n1 = DrawNext(), n2 = DrawNext();
  EXPECT_EQ(RandomChainValue(), chain);
  EXPECT_NE(n1, n2);
  NextRandom(42);
  EXPECT_EQ(DrawNext(), n1);
  EXPECT_EQ(DrawNext(), n2);
}

// After the run, the chain value and the source must both sit where 50 single calls would leave
// them. The next NextRandom and the next DrawNext therefore both have to match.
TEST(Random, ARunDrawsWhatSingleDrawsWouldAndLeavesTheChainAlike) {
  // 0.99999994f is the largest float below 1, so it covers the top edge of the chain.
  for (float start : {0.0f, 0.25f, 0.3f, 0.99999994f}) {  // 0.3 is off the chain's grid
    SetRandomChainValue(start);
    std::vector<float> single(50);
    for (float& v : single) v = NextRandom(0);
    const float nextAfterSingles = NextRandom(0);
    const float drawNextAfterSingles = DrawNext();
    SetRandomChainValue(start);
    std::vector<float> run(50);
    NextRandomRun(run.data(), run.size());
    EXPECT_EQ(run, single);
    EXPECT_EQ(RandomChainValue(), single.back());
    EXPECT_EQ(NextRandom(0), nextAfterSingles);
    EXPECT_EQ(DrawNext(), drawNextAfterSingles);
  }
}

TEST(Random, TheChainIsTheSourceReseededWithEachValue) {
  // NextRandom(0) = ReseedAndDraw(-last value), and DrawNext continues from that reseed,
  // however the draws are mixed.
  std::vector<float> chain, next;
  // The expected values are built by hand from ReseedAndDraw. DrawNext runs on every third step to
  // check that it continues from each reseed.
  float v = 0.3f;
  for (int i = 0; i < 300; ++i) {
    v = ReseedAndDraw(-v);
    chain.push_back(v);
    next.push_back(i % 3 == 0 ? DrawNext() : -1);
  }
  SetRandomChainValue(0.3f);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(NextRandom(0), chain[static_cast<std::size_t>(i)]) << i;
    if (i % 3 == 0) {
      ASSERT_EQ(DrawNext(), next[static_cast<std::size_t>(i)]) << i;
    }
  }
  // A seed restarts the chain as the source reseeded from it.
  const float seeded = ReseedAndDraw(-7.5f);
  const float after = ReseedAndDraw(-seeded);
  EXPECT_EQ(NextRandom(7.5f), seeded);
  EXPECT_EQ(NextRandom(0), after);
}

// With 200000 draws, the mean must lie within 0.005 of 0.5 and each tenth must hold 20000 ± 2000.
// Because r < 1, r * 10 always indexes a bucket from 0 to 9.
TEST(Random, ValuesAreUniformInTheUnitInterval) {
  NextRandom(1234.5f);
  const int n = 200000;
  int buckets[10] = {};
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const float r = NextRandom(0);
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
    ++buckets[static_cast<int>(r * 10)];
  }
  EXPECT_NEAR(sum / n, 0.5, 0.005);
  for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 100);
}

// The chain of singles visits every value of the 2^24 grid before it repeats, whatever the
// seed: the longest a chain of distinct uniform singles can run.
TEST(Random, ChainRunsThroughTheWholeGridBeforeRepeating) {
  // The bound steps <= RandomGridSize stops the loop when the chain falls into a cycle that skips
  // first. The count then reads RandomGridSize + 1 and the test fails instead of hanging.
  for (float seed : {1.0f, 777.0f, 0.3f}) {
    const float first = NextRandom(seed);
    uint32_t steps = 0;
    do {
      ++steps;
    } while (NextRandom(0) != first && steps <= RandomGridSize);
    EXPECT_EQ(steps, RandomGridSize) << "seed " << seed;
  }
}

// A zero vector normalizes to +Z. Rotating +X by 90 degrees gives +Y both with a zero third
// argument and with {0, 0, 5}. Rotate2D turns (1, 0) by 90 degrees to (0, -1).
TEST(Geometry, NormalizeAndRotations) {
  EXPECT_EQ(Normalize({0, 0, 0}), (Vector3{0, 0, 1}));
  const Vector3 r = RotateAboutAxis({1, 0, 0}, 90, {0, 0, 0});
  EXPECT_NEAR(r.X, 0, 1e-9);
  EXPECT_NEAR(r.Y, 1, 1e-9);
  const Vector3 q = RotateAboutAxis({1, 0, 0}, 90, {0, 0, 5});
  EXPECT_NEAR(q.Y, 1, 1e-9);
  const Point2 p = Rotate2D(1, 0, 90);
  EXPECT_NEAR(p.X, 0, 1e-9);
  EXPECT_NEAR(p.Y, -1, 1e-9);
}

// The default curve gives 1 at every t, including t outside 0..1. Entries of -1 are interpolated
// linearly between the set points 1 at 0, 0.5 at 0.5 and 0 at 1, so t = 0.25 gives 0.75.
TEST(Geometry, EvaluateCurve) {
  const ModifierCurve flat = GetTemplates().DefaultModifierCurve;
  for (double t : {-1.0, 0.0, 0.13, 0.5, 0.99, 1.0, 3.0}) EXPECT_EQ(EvaluateCurve(flat, t), 1);
  ModifierCurve c = flat;
  c.Values = {1, -1, -1, -1, -1, 0.5, -1, -1, -1, -1, 0};
  EXPECT_DOUBLE_EQ(EvaluateCurve(c, 0.25), 0.75);
  EXPECT_DOUBLE_EQ(EvaluateCurve(c, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(EvaluateCurve(c, 0.75), 0.25);
}

// Each channel is scaled by 255 and rounded, and the third component goes in the low byte. For
// example, 0.25 gives 63.75, which rounds to 64, and 0.5 gives 127.5, which rounds to the even 128
// and lands in the middle byte.
TEST(Geometry, PackColour) {
  EXPECT_EQ(PackColour({0, 0.5, 0.25}), 64 + 256 * 128);
  EXPECT_EQ(PackColour({1, 1, 1}), 0xFFFFFF);
  EXPECT_EQ(PackColour({0, 0, 0.5 / 255 * 1}), 0);  // half rounds to even
}

}  // namespace
}  // namespace grove
