// What the fuzz targets share: a scratch folder to run in and a loud check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a fresh folder under the system's temporary one, with "graph/" and "sound/" inside,
// makes it the working directory and removes it again when the process ends.
void EnterScratchFolder();

// Copies the shipped pictures into the scratch folder's graph/.
void CopyShippedPictures();

// Writes the bytes to the file (relative to the working directory), replacing it.
void WriteScratchFile(const char* path, const std::uint8_t* data, std::size_t size);

// Reports the broken invariant and aborts, which libFuzzer keeps as a crash.
[[noreturn]] void FailCheck(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition)                                    \
  do {                                                           \
    if (!(condition)) FailCheck(#condition, __FILE__, __LINE__); \
  } while (false)
