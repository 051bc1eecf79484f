// Data files read line by line from a fixed table of open files. Paths are UTF-8 and
// relative to the working directory; there are no archives.
//
// A line ends at CR LF, which is removed. A lone CR or LF is an ordinary byte, and so is a
// zero byte: it is stored like any other and the line goes on to its CR LF (a caller that
// stops at the first zero byte loses the rest of that line, and no more). A file that holds
// no CR LF at all but does hold LF, as spreadsheets on Linux and macOS save text, has its
// lines end at LF instead, so that it reads exactly like its CR LF twin.
//
// A line longer than size - 1 bytes comes in pieces of size - 1 bytes, one fewer where the
// piece's last byte would be the lead byte of a Shift-JIS double-byte character (0x81-0x9F,
// 0xE0-0xFC), so no character is cut in two. Lead bytes are found by walking the piece from
// its start, a lead byte taking the next byte with it; pieces always begin on a character
// boundary, so this is the same as walking from the line's start. A piece that would
// otherwise be empty (size 2 and a lead byte) keeps its one byte. KitLineGoesOn tells a
// piece from a whole line.
#include "kit/kit_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/kit_internal.h"

namespace {

constexpr int kOpenFileSlots = 16;  // handles 1..16
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr size_t kReadAheadBytes = 4096;

// An open file with its own read-ahead, so that a CR can be looked past without
// relying on more than one byte of ungetc.
struct Open_File {
  std::FILE* file = nullptr;
  bool lineFeedEndsLines = false;  // a file without CR LF: lines end at LF
  bool lineGoesOn = false;         // the last piece read was not the end of its line
  unsigned char bytes[kReadAheadBytes];
  size_t start = 0;
  size_t end = 0;

  // The byte `offset` (0 or 1) places ahead of the position, or EOF.
  int Peek(size_t offset) {
    if (start + offset >= end) Refill();
    return start + offset < end ? bytes[start + offset] : EOF;
  }
  void Skip(size_t count) { start += count; }
  void GiveBackLastByte() { --start; }  // only right after Skip
  void Refill() {
    const size_t keep = start > 0 ? 1 : 0;  // the last byte taken, so that it can be given back
    std::memmove(bytes, bytes + start - keep, end - start + keep);
    end = end - start + keep;
    start = keep;
    end += std::fread(bytes + end, 1, kReadAheadBytes - end, file);
  }
};

Open_File OpenFiles[kOpenFileSlots];

Open_File* FindFile(int handle) {
  if (handle <= 0 || handle > kOpenFileSlots || OpenFiles[handle - 1].file == nullptr)
    return nullptr;
  return &OpenFiles[handle - 1];
}

bool IsShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True when the piece's last byte starts a double-byte character.
bool EndsInLeadByte(const char* piece, int length) {
  int index = 0;
  while (index < length) {
    if (IsShiftJisLeadByte(static_cast<unsigned char>(piece[index]))) {
      if (index == length - 1) return true;
      index += 2;
    } else {
      index += 1;
    }
  }
  return false;
}

// The bytes of the line end at the position (2 for CR LF, 1 for LF alone), or 0.
size_t LineEndAt(Open_File& open) {
  if (open.lineFeedEndsLines) return open.Peek(0) == kLineFeed ? 1 : 0;
  return open.Peek(0) == kCarriageReturn && open.Peek(1) == kLineFeed ? 2 : 0;
}

// True when the file holds LF but no CR LF anywhere. Reads it through once and rewinds.
bool LineFeedEndsLines(std::FILE* file) {
  bool lineFeed = false;
  int previous = EOF;
  for (int byte = std::fgetc(file); byte != EOF; byte = std::fgetc(file)) {
    if (byte == kLineFeed && previous == kCarriageReturn) {
      lineFeed = false;
      break;
    }
    if (byte == kLineFeed) lineFeed = true;
    previous = byte;
  }
  std::rewind(file);
  return lineFeed;
}

}  // namespace

void KitReportLoadFailure(const char* kind, const char* path) {
  std::fprintf(stderr, "kit: cannot load %s \"%s\": %s\n", kind, path, SDL_GetError());
}

void KitCheckDataFolder() {
  struct stat status {};
  if (stat("graph", &status) == 0 || stat("sound", &status) == 0) return;
  char* folder = getcwd(nullptr, 0);
  std::fprintf(stderr,
               "kit: the working folder %s has neither graph/ nor sound/: the game's pictures, "
               "sounds and castle will not load\n",
               folder != nullptr ? folder : "(unknown)");
  std::free(folder);
}

std::string KitFileIdentity(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0) return std::string();
  return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' +
         std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) + '.' +
         std::to_string(status.st_mtim.tv_nsec);
}

void KitStopFiles() {
  for (int handle = 1; handle <= kOpenFileSlots; ++handle) KitCloseFile(handle);
}

int KitOpenFile(const char* path, int /*async: reads always complete at once*/) {
  if (path == nullptr) return 0;
  int slot = 0;
  while (slot < kOpenFileSlots && OpenFiles[slot].file != nullptr) ++slot;
  if (slot == kOpenFileSlots) return -1;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "kit: cannot open file \"%s\": %s\n", path, std::strerror(errno));
    return 0;
  }
  OpenFiles[slot].file = file;
  OpenFiles[slot].start = 0;
  OpenFiles[slot].end = 0;
  OpenFiles[slot].lineFeedEndsLines = LineFeedEndsLines(file);
  OpenFiles[slot].lineGoesOn = false;
  return slot + 1;
}

int KitAtEndOfFile(int handle) {
  Open_File* open = FindFile(handle);
  if (open == nullptr) return -1;
  return open->Peek(0) == EOF ? 1 : 0;
}

// Stores the next line (or piece of it) and a zero byte; returns the bytes stored before
// the zero byte. -1 for a handle that names no open file, a missing buffer or size < 1, and
// at the end of the file (an empty string is stored where there is a buffer).
int KitReadLine(char* buffer, int size, int handle) {
  if (buffer == nullptr || size < 1) return -1;
  buffer[0] = '\0';
  Open_File* open = FindFile(handle);
  if (open == nullptr || open->Peek(0) == EOF) return -1;
  const int capacity = size - 1;
  int length = 0;
  while (length < capacity && LineEndAt(*open) == 0 && open->Peek(0) != EOF) {
    buffer[length++] = static_cast<char>(open->Peek(0));
    open->Skip(1);
  }
  buffer[length] = '\0';
  if (const size_t lineEnd = LineEndAt(*open)) {
    open->Skip(lineEnd);  // the line ends here, also when it fills the piece exactly
    open->lineGoesOn = false;
    return length;
  }
  open->lineGoesOn = open->Peek(0) != EOF;
  if (open->lineGoesOn && length == capacity && length > 1 && EndsInLeadByte(buffer, length)) {
    // The line goes on and its last byte starts a character: leave that byte for the next piece.
    --length;
    open->GiveBackLastByte();
    buffer[length] = '\0';
  }
  return length;
}

int KitLineGoesOn(int handle) {
  Open_File* open = FindFile(handle);
  if (open == nullptr) return -1;
  return open->lineGoesOn ? 1 : 0;
}

int KitCloseFile(int handle) {
  Open_File* open = FindFile(handle);
  if (open == nullptr) return -1;
  std::fclose(open->file);
  open->file = nullptr;
  return 0;
}
