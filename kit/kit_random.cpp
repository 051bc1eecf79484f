// Random numbers from one MT19937 generator, seeded from the clock at start-up unless a
// test has fixed the seed.
#include "kit/kit_random.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "kit/kit_internal.h"

namespace {

std::mt19937 Generator;

}  // namespace

void KitSeedRandomAtStartUp() {
  std::uint32_t seed = 0;
  if (!KitHookFixedSeed(&seed)) {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
  }
  Generator.seed(seed);
}

void KitSeedRandom(std::uint32_t seed) { Generator.seed(seed); }

// 0 to n inclusive: one 32-bit output scaled by (n + 1) / 2^32 in 64-bit arithmetic, so
// every value comes equally often to within one part in 2^32 / (n + 1). A negative n
// gives 0 and draws nothing from the generator.
int KitRandom(int n) {
  if (n < 0) return 0;
  const std::uint64_t output = Generator();
  return static_cast<int>(output * (static_cast<std::uint64_t>(n) + 1) >> 32);
}
