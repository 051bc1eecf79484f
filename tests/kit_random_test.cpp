// KitRandom: range, the (n + 1) / 2^32 scaling of MT19937 outputs, seeding.
#include "kit/kit_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

// For n = 3, a draw of 2^31 gives 2^31 * 4 >> 32 = 2. The product is taken in 64 bits because n =
// 2147483647 makes n + 1 overflow an int.
TEST(KitRandom, ScalesEachMt19937OutputByNPlusOne) {
  for (int n : {0, 1, 3, 1320, 2147483647}) {
    SCOPED_TRACE(n);
    KitTestSetRandomSeed(99);
    std::mt19937 reference(99);
    for (int i = 0; i < 1000; ++i) {
      const std::uint64_t expected =
          static_cast<std::uint64_t>(reference()) * (static_cast<std::uint64_t>(n) + 1) >> 32;
      const int value = KitRandom(n);
      ASSERT_EQ(value, static_cast<int>(expected));
      ASSERT_GE(value, 0);
      ASSERT_LE(value, n);
    }
  }
}

TEST(KitRandom, EveryValueComesAboutEquallyOften) {
  KitTestSetRandomSeed(7);
  constexpr int kDraws = 40000;
  std::vector<int> counts(4);
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(KitRandom(3))];
  // Each of the four values must land within 1000 of 10000.
  for (int count : counts) EXPECT_NEAR(count, kDraws / 4, kDraws / 40);
  int highest = 0;
  // Both extremes start at the opposite end of 0..1320, so any draw moves them.
  int lowest = 1320;
  for (int i = 0; i < kDraws; ++i) {
    const int value = KitRandom(1320);
    highest = std::max(highest, value);
    lowest = std::min(lowest, value);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 1320);
}

TEST(KitRandom, NegativeBoundGivesZeroAndDrawsNothing) {
  KitTestSetRandomSeed(5);
  const int first = KitRandom(1000);
  // Reseeding to 5 and then matching the first draw shows that negative bounds consume no
  // generator output.
  KitTestSetRandomSeed(5);
  EXPECT_EQ(KitRandom(-1), 0);
  EXPECT_EQ(KitRandom(-2147483647 - 1), 0);
  EXPECT_EQ(KitRandom(1000), first);
}

TEST(KitRandom, StartUpUsesTheTestSeed) {
  std::vector<int> runs[2];
  for (std::vector<int>& run : runs) {
    // Each loop pass starts a fresh kit with seed 31337, so both runs must draw the same 20
    // values.
    HeadlessKit kit(31337);
    for (int i = 0; i < 20; ++i) run.push_back(KitRandom(100));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
