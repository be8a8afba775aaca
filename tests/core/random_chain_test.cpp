#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/random.h"

namespace grove {
namespace {

// Consecutive draws take a short cut along the cycle; it must land where reseeding from the
// last value lands.
TEST(RandomChain, ConsecutiveDrawsMatchReseedingFromTheLastValue) {
  std::vector<float> chain = {NextRandom(5)};
  for (int i = 0; i < 2000; ++i) chain.push_back(NextRandom(0));
  float run[7];
  NextRandomRun(run, 7);
  chain.insert(chain.end(), run, run + 7);
  chain.push_back(NextRandom(0));
  for (std::size_t i = 0; i + 1 < chain.size(); ++i)
    ASSERT_EQ(ReseedAndDraw(-chain[i]), chain[i + 1]) << i;
  // A value set from outside continues the chain from that value.
  SetRandomChainValue(chain[10]);
  EXPECT_EQ(NextRandom(0), chain[11]);
  EXPECT_EQ(NextRandom(0), chain[12]);
}

// A run on another thread draws from a chain of its own, untouched by the draws here, and
// hands its chain back so that the draws here go on as if the run had been made here.
TEST(RandomChain, EachThreadHasItsOwnChainAndHandsItOn) {
  std::vector<float> here;
  here.push_back(NextRandom(3));
  for (int i = 0; i < 5; ++i) here.push_back(NextRandom(0));
  const float after = NextRandom(0);
  const float next = DrawNext();

  NextRandom(9);
  std::vector<float> there;
  RandomChainState handed;
  std::thread run([&] {
    there.push_back(NextRandom(3));
    // Draws of this thread's chain while the other thread reseeds its own.
    for (int i = 0; i < 5; ++i) there.push_back(NextRandom(0));
    handed = SaveRandomChain();
  });
  for (int i = 0; i < 1000; ++i) NextRandom(static_cast<float>(i + 1));
  run.join();
  EXPECT_EQ(there, here);
  RestoreRandomChain(handed);
  EXPECT_EQ(NextRandom(0), after);
  EXPECT_EQ(DrawNext(), next);
}

}  // namespace
}  // namespace grove
