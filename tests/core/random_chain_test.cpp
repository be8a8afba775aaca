#include <gtest/gtest.h>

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

}  // namespace
}  // namespace grove
