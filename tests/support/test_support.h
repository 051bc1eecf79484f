// Shared helpers for the tests: a headless kit, data folders, scripted frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Starts the real kit headless (dummy drivers, software renderer, no pacing,
// fixed random seed, message boxes answered No) for the lifetime of the object.
class HeadlessKit {
 public:
  explicit HeadlessKit(std::uint32_t seed = 12345);
  ~HeadlessKit();
  HeadlessKit(const HeadlessKit&) = delete;
  HeadlessKit& operator=(const HeadlessKit&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

// A fresh temporary folder made the working directory for the object's lifetime,
// with graph/ and sound/ inside. Files are written as raw bytes.
class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;
  const std::string& path() const { return path_; }
  void WriteFile(const std::string& relativePath, const std::string& bytes) const;
  // Copies one file of the shipped data folder (e.g. "graph/wall.png") into this folder.
  bool CopyShipped(const std::string& relativePath) const;

 private:
  std::string path_;
  std::string previousDir_;
};

// Makes the shipped data folder the working directory for the object's lifetime.
class ShippedDataDir {
 public:
  ShippedDataDir();
  ~ShippedDataDir();
  ShippedDataDir(const ShippedDataDir&) = delete;
  ShippedDataDir& operator=(const ShippedDataDir&) = delete;

 private:
  std::string previousDir_;
};

std::string DataDirPath();  // the repository's data/ folder

// Red, green and blue of a pixel of the presented picture; -1 each when there is none.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};
Rgb PixelAt(int x, int y);
// Ends a frame whose drawing must leave opaque mode on: a white box drawn after it, in the
// top-left 4 x 4 pixels, must land exactly. Presents the frame; true when the box landed.
bool PresentAndProbeOpaqueMode();
std::string ToString(const Rgb& colour);
void PrintTo(const Rgb& colour, std::ostream* out);  // how GoogleTest shows a colour

// The bytes of a 24-bit BMP file of width x height pixels, each coloured by colourAt(x, y):
// image fixtures for TempDataDir::WriteFile.
// The value's lowest `size` bytes, lowest first, added to the end of the bytes.
void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size);
std::string BmpFile(int width, int height, const std::function<Rgb(int x, int y)>& colourAt);
