/*
 * Writes small PNG fixtures by filling a buffer of opaque ARGB pixels, row by row with index y *
 * width + x, and passing it to KitTestWritePng, whose result each writer returns.
 */
#include "tests/support/fixture_pictures.h"

#include <cstdint>
#include <vector>

#include "kit/kit_test.h"

namespace {

// Packs the colour as 0xAARRGGBB with alpha fixed at 0xFF; kKeyGreen {0, 255, 0} becomes
// 0xFF00FF00.
std::uint32_t OpaqueArgb(const Rgb& colour) {
  return 0xFF000000u | (static_cast<std::uint32_t>(colour.r) << 16) |
         (static_cast<std::uint32_t>(colour.g) << 8) | static_cast<std::uint32_t>(colour.b);
}

}  // namespace

bool WriteKeyedPicture(const std::string& path, int width, int height, Rgb colour, int keySide) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height, OpaqueArgb(colour));
  // Both bounds clip the key square, so a keySide larger than the picture keys the whole picture
  // and keySide 0 keys nothing.
  for (int y = 0; y < keySide && y < height; ++y) {
    for (int x = 0; x < keySide && x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] = OpaqueArgb(kKeyGreen);
    }
  }
  return KitTestWritePng(path.c_str(), width, height, pixels);
}

bool WriteTwoColourPicture(const std::string& path, int width, int height, Rgb left, Rgb right) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With an odd width such as 5, width / 2 is 2, so columns 0 and 1 are left and columns 2 to
      // 4 are right.
      pixels[static_cast<size_t>(y) * width + x] = OpaqueArgb(x < width / 2 ? left : right);
    }
  }
  return KitTestWritePng(path.c_str(), width, height, pixels);
}
