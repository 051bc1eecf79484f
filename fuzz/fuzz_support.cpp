/*
 * Gives the fuzz targets a private working folder, a way to fill it and an abort-on-failure check.
 * EnterScratchFolder must run first: it creates a unique temporary folder with graph/ and sound/,
 * makes it the working directory and registers RemoveScratchFolder for exit. The other functions
 * then work on paths relative to that folder.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Set by EnterScratchFolder and read only by the exit handler.
std::filesystem::path ScratchFolder;

void RemoveScratchFolder() {
  std::error_code ignored;
  // The error code keeps a failed removal at exit from throwing.
  std::filesystem::remove_all(ScratchFolder, ignored);
}

}  // namespace

void EnterScratchFolder() {
  // mkdtemp fills in the XXXXXX in place, so it needs the string's own writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "zolmekia_fuzz_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) FailCheck("mkdtemp", __FILE__, __LINE__);
  ScratchFolder = pattern;
  std::filesystem::create_directory(ScratchFolder / "graph");
  std::filesystem::create_directory(ScratchFolder / "sound");
  std::filesystem::current_path(ScratchFolder);
  std::atexit(RemoveScratchFolder);
}

void CopyShippedPictures() {
  std::error_code failed;
  std::filesystem::copy(
      std::filesystem::path(ZOL_DATA_DIR) / "graph", "graph",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      failed);
  if (failed) FailCheck("copying the shipped pictures", __FILE__, __LINE__);
}

void WriteScratchFile(const char* path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) FailCheck("fopen for writing", __FILE__, __LINE__);
  // A zero size skips fwrite, so an empty input still leaves an empty file.
  if (size > 0 && std::fwrite(data, 1, size, file) != size) FailCheck("fwrite", __FILE__, __LINE__);
  std::fclose(file);
}

void FailCheck(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}
