/*
 * Implements the shared test helpers: a headless kit, scoped working-directory switches, pixel
 * read-back and an in-memory 24-bit BMP builder. Each directory object saves the previous working
 * directory when it is built and restores it when it is destroyed. Nested directory objects
 * therefore unwind correctly only in reverse order of creation. Files written through TempDataDir
 * land under its own path, whatever the current directory is.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace fs = std::filesystem;

// Headless mode, the seed and the message-box answer are set before KitStartUp, so start-up itself
// runs under them.
HeadlessKit::HeadlessKit(std::uint32_t seed) {
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(seed);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  // The destructor calls KitShutDown only when this start-up returned zero.
  started_ = KitStartUp() == 0;
}

HeadlessKit::~HeadlessKit() {
  if (started_) KitShutDown();
}

namespace {

std::string CurrentDir() { return fs::current_path().string(); }

}  // namespace

TempDataDir::TempDataDir() : previousDir_(CurrentDir()) {
  std::string pattern = (fs::temp_directory_path() / "zolmekia-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the edited pattern becomes the
  // path; a failure aborts the test program.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  fs::create_directories(fs::path(path_) / "graph");
  fs::create_directories(fs::path(path_) / "sound");
  fs::current_path(path_);
}

TempDataDir::~TempDataDir() {
  // The previous directory is restored before removal, so the process is not left inside a deleted
  // folder.
  fs::current_path(previousDir_);
  // Removal errors are ignored, so the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDataDir::WriteFile(const std::string& relativePath, const std::string& bytes) const {
  const fs::path full = fs::path(path_) / fs::u8path(relativePath);
  // Parent folders are made first, so a nested relative path works in the fresh folder.
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Through the error_code overloads, a missing source or any other failure returns false instead of
// throwing.
bool TempDataDir::CopyShipped(const std::string& relativePath) const {
  std::error_code error;
  const fs::path target = fs::path(path_) / fs::u8path(relativePath);
  fs::create_directories(target.parent_path(), error);
  return fs::copy_file(fs::path(DataDirPath()) / fs::u8path(relativePath), target,
                       fs::copy_options::overwrite_existing, error);
}

ShippedDataDir::ShippedDataDir() : previousDir_(CurrentDir()) { fs::current_path(DataDirPath()); }

ShippedDataDir::~ShippedDataDir() { fs::current_path(previousDir_); }

std::string DataDirPath() { return ZOL_DATA_DIR; }

Rgb PixelAt(int x, int y) {
  const std::uint32_t pixel = KitTestReadPixel(x, y);
  if (pixel == kKitTestNoPixel) return {-1, -1, -1};
  // The pixel holds red, green and blue in its low 24 bits; 0x0A141E gives (10, 20, 30).
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

bool PresentAndProbeOpaqueMode() {
  KitFillBox(0, 0, 4, 4, KitPackColour(255, 255, 255), kKitFilled);
  KitPresentFrame();
  // Pixel (1, 1) lies inside the box and reads pure white only when the box was drawn opaque.
  return PixelAt(1, 1) == Rgb{255, 255, 255};
}

std::string ToString(const Rgb& colour) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", colour.r, colour.g, colour.b);
  return text;
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  // For example, value 0x36 with size 4 appends 36 00 00 00.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string BmpFile(int width, int height, const std::function<Rgb(int x, int y)>& colourAt) {
  constexpr int kHeaderSize = 54;
  // Width 5 needs 15 bytes, rounded up to 16; width 4 stays at 12.
  const int rowSize = (3 * width + 3) / 4 * 4;  // rows padded to four bytes
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowSize * height);
  std::string bytes = "BM";
  // Whole-file size: for 2 x 2 pixels, 54 + 8 * 2 = 70.
  AppendLittleEndian(bytes, kHeaderSize + pixelBytes, 4);
  AppendLittleEndian(bytes, 0, 4);
  // Offset from the file's start to the pixel rows.
  AppendLittleEndian(bytes, kHeaderSize, 4);
  AppendLittleEndian(bytes, 40, 4);  // BITMAPINFOHEADER
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
  AppendLittleEndian(bytes, 1, 2);   // planes
  AppendLittleEndian(bytes, 24, 2);  // bits per pixel
  AppendLittleEndian(bytes, 0, 4);   // no compression
  AppendLittleEndian(bytes, pixelBytes, 4);
  // Horizontal and vertical resolution in pixels per metre.
  AppendLittleEndian(bytes, 2835, 4);
  AppendLittleEndian(bytes, 2835, 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0, 4);
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    std::string row;
    for (int x = 0; x < width; ++x) {
      const Rgb colour = colourAt(x, y);
      // Each pixel is stored blue, green, red, keeping only the low byte of each channel.
      row.push_back(static_cast<char>(colour.b));
      row.push_back(static_cast<char>(colour.g));
      row.push_back(static_cast<char>(colour.r));
    }
    // Zero bytes pad the row up to rowSize.
    row.resize(static_cast<std::size_t>(rowSize), '\0');
    bytes += row;
  }
  return bytes;
}

void PrintTo(const Rgb& colour, std::ostream* out) { *out << ToString(colour); }
