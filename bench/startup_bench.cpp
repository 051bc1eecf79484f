// The start-up time to the first presented frame with the shipped data: everything
// RunGame does before its loop, then one pass of it. The shut-down is not timed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kit/kit.h"
#include "tests/support/headless_game.h"

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const std::filesystem::path previousDir = std::filesystem::current_path();
  std::filesystem::current_path(ShippedDataPath());
  for (auto _ : state) {
    if (StartHeadless(12345) != 0) {
      state.SkipWithError("the game did not start");
      break;
    }
    RunOneFrame();
    state.PauseTiming();
    KitShutDown();
    state.ResumeTiming();
  }
  std::filesystem::current_path(previousDir);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
