// Fuzzes the kit's sound loader and decoder: any bytes under a sound's name must be refused
// or give a sound that plays and stops, without a crash, a read out of bounds or an
// allocation past libFuzzer's limit (set by scripts/fuzz.sh just above the kit's 64 MB
// budget for a decoded sound, so that a decoding that outgrows the budget fails the run).
// The mixer runs on SDL's dummy driver.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

constexpr const char* kSoundPath = "sound/sound.ogg";
constexpr int kCopies = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();
  KitTestEnableHeadless(true);
  if (KitStartUp() != 0) FailCheck("KitStartUp", __FILE__, __LINE__);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteScratchFile(kSoundPath, data, size);
  const int sound = KitLoadSound(kSoundPath, kCopies, -1);
  FUZZ_CHECK(sound == -1 || sound > 0);
  if (sound > 0) {
    FUZZ_CHECK(KitSetSoundVolume(183, sound) == 0);
    // Waits for the decoding (headless, not for the end): every input is decoded whole
    // within its own run, refused or not.
    const int decoded = KitPlaySound(sound, kKitPlayWait, 1);
    FUZZ_CHECK(decoded == 0 || decoded == -1);
    FUZZ_CHECK(KitTestSoundDecoded(sound));
    FUZZ_CHECK(KitPlaySound(sound, kKitPlayLoop, 1) == decoded);
    FUZZ_CHECK(KitPlaySound(sound, kKitPlayBackground, 1) == decoded);
    FUZZ_CHECK(KitStopSound(sound) == 0);
    // Loaded sounds stay for the kit's lifetime: start afresh so that they do not pile up.
    KitShutDown();
    if (KitStartUp() != 0) FailCheck("KitStartUp", __FILE__, __LINE__);
  }
  KitTestClearSoundLog();
  return 0;
}
