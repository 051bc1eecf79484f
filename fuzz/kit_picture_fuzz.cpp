// Fuzzes the kit's picture loader: any bytes under a picture's name, loaded whole and cut
// into tiles, must be refused or give images that draw, without a crash, a read out of
// bounds or an allocation past libFuzzer's limit (set low by scripts/fuzz.sh, so that a
// picture the size caps should have refused fails the run).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

constexpr const char* kPicturePath = "graph/picture.png";
constexpr int kTiles = 4;  // two across, two down, as the figure sheets are cut
constexpr int kTileSide = 8;

void StartKit() {
  if (KitStartUp() != 0) FailCheck("KitStartUp", __FILE__, __LINE__);
  KitSetColourKey(0, 255, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();
  KitTestEnableHeadless(true);
  StartKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteScratchFile(kPicturePath, data, size);
  const int image = KitLoadImage(kPicturePath, 0);
  int tiles[kTiles] = {};
  const int cut = KitLoadImageTiles(kPicturePath, kTiles, 2, 2, kTileSide, kTileSide, tiles, 0);
  FUZZ_CHECK(image == -1 || image > 0);
  FUZZ_CHECK(cut == -1 || cut == 0);
  if (image > 0) {
    FUZZ_CHECK(KitDrawImage(0, 0, image, 1) == 0);
    FUZZ_CHECK(KitDrawImageStretched(0, 0, 64, 64, image, 0) == 0);
  }
  if (cut == 0) {
    for (int tile : tiles) FUZZ_CHECK(KitDrawImageScaled(32, 32, 2.0, 0.0, tile, 1, 0) == 0);
  }
  if (image > 0 || cut == 0) {
    // Loaded pictures stay for the kit's lifetime: start afresh so that they do not pile up.
    KitShutDown();
    StartKit();
  }
  return 0;
}
