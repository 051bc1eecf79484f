// Fuzzes the kit's line reader: any file, read at several buffer sizes at once, must come
// back as the pieces a plain in-memory reading gives, each said to end its line or not,
// and never write past the buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kit/kit_file.h"

namespace {

constexpr const char* kFilePath = "lines.txt";
// Sizes that read the file whole; 6000 is what the CSV reader asks for.
constexpr int kWholeReadSizes[] = {2, 3, 4, 7, 64, 6000};
constexpr int kReadSizeCount = sizeof kWholeReadSizes / sizeof kWholeReadSizes[0];
// Size 1 holds only the zero byte and stands still inside a line, so it is read a few times.
constexpr int kTinyReads = 4;

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool EndsInLeadByte(const std::string& piece) {
  std::size_t at = 0;
  while (at < piece.size()) {
    if (IsLeadByte(static_cast<unsigned char>(piece[at])) && at + 1 == piece.size()) return true;
    at += IsLeadByte(static_cast<unsigned char>(piece[at])) ? 2 : 1;
  }
  return false;
}

// A piece the reader must give, and whether its line goes on after it.
struct Expected_Piece {
  std::string bytes;
  bool goesOn;
};

// The pieces the reader must give, worked out on the whole file in memory. Lines end at
// CR LF, or at LF in a file that holds no CR LF.
std::vector<Expected_Piece> ExpectedPieces(const std::string& bytes, int size) {
  const std::size_t capacity = static_cast<std::size_t>(size - 1);
  const bool lineFeedEnds = bytes.find("\r\n") == std::string::npos;
  std::vector<Expected_Piece> pieces;
  std::size_t at = 0;
  auto lineEndAt = [&](std::size_t i) -> std::size_t {
    if (lineFeedEnds) return i < bytes.size() && bytes[i] == '\n' ? 1 : 0;
    return bytes.compare(i, 2, "\r\n") == 0 ? 2 : 0;
  };
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end - at < capacity && end < bytes.size() && lineEndAt(end) == 0) ++end;
    std::string piece = bytes.substr(at, end - at);
    at = end;
    bool goesOn = false;
    if (at < bytes.size() && lineEndAt(at) != 0) {
      at += lineEndAt(at);
    } else {
      goesOn = at < bytes.size();
      if (goesOn && piece.size() == capacity && piece.size() > 1 && EndsInLeadByte(piece)) {
        piece.pop_back();
        --at;
      }
    }
    pieces.push_back({piece, goesOn});
  }
  return pieces;
}

// One open reading of the file at one buffer size.
struct Reading {
  int size;
  int handle;
  std::vector<char> buffer;  // exactly `size` bytes, so that AddressSanitizer sees any overrun
  std::vector<Expected_Piece> expected;
  std::size_t read = 0;
  bool done = false;
};

void CheckEnd(Reading& reading) {
  FUZZ_CHECK(reading.read == reading.expected.size());
  reading.buffer[0] = 'x';
  FUZZ_CHECK(KitReadLine(reading.buffer.data(), reading.size, reading.handle) == -1);
  FUZZ_CHECK(reading.buffer[0] == '\0');
  reading.done = true;
}

// Reads the next piece and compares it; at the end checks that the reader says so.
void ReadNext(Reading& reading) {
  const int atEnd = KitAtEndOfFile(reading.handle);
  FUZZ_CHECK(atEnd == 0 || atEnd == 1);
  if (atEnd == 1) {
    CheckEnd(reading);
    return;
  }
  const int length = KitReadLine(reading.buffer.data(), reading.size, reading.handle);
  FUZZ_CHECK(length >= 0 && length < reading.size);
  FUZZ_CHECK(reading.buffer[static_cast<std::size_t>(length)] == '\0');
  FUZZ_CHECK(reading.read < reading.expected.size());
  const std::string piece(reading.buffer.data(), static_cast<std::size_t>(length));
  FUZZ_CHECK(piece == reading.expected[reading.read].bytes);
  FUZZ_CHECK(KitLineGoesOn(reading.handle) == (reading.expected[reading.read].goesOn ? 1 : 0));
  ++reading.read;
}

void CheckTinyBuffer() {
  const int handle = KitOpenFile(kFilePath, 0);
  FUZZ_CHECK(handle > 0);
  char buffer[1];
  for (int i = 0; i < kTinyReads; ++i) {
    const int atEnd = KitAtEndOfFile(handle);
    buffer[0] = 'x';
    const int length = KitReadLine(buffer, 1, handle);
    FUZZ_CHECK(length == (atEnd == 1 ? -1 : 0));
    FUZZ_CHECK(buffer[0] == '\0');
  }
  FUZZ_CHECK(KitCloseFile(handle) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();  // the file functions need no kit start-up
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteScratchFile(kFilePath, data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Every size open at once and read in turn, so that each handle's read-ahead is its own.
  std::vector<Reading> readings;
  for (int readSize : kWholeReadSizes) {
    Reading reading{readSize, KitOpenFile(kFilePath, 0),
                    std::vector<char>(static_cast<std::size_t>(readSize)),
                    ExpectedPieces(bytes, readSize)};
    FUZZ_CHECK(reading.handle > 0);
    readings.push_back(std::move(reading));
  }
  for (int finished = 0; finished < kReadSizeCount;) {
    finished = 0;
    for (Reading& reading : readings) {
      if (!reading.done) ReadNext(reading);
      if (reading.done) ++finished;
    }
  }
  for (Reading& reading : readings) {
    FUZZ_CHECK(KitCloseFile(reading.handle) == 0);
    FUZZ_CHECK(KitCloseFile(reading.handle) == -1);
    FUZZ_CHECK(KitAtEndOfFile(reading.handle) == -1);
  }
  CheckTinyBuffer();
  return 0;
}
