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
//
// Every data file the kit reads (lines, pictures, sounds, fonts) is opened here, and only a
// regular file is read: a FIFO, a device, a socket or a folder under a data file's name is
// refused at once, as a missing file is, so that nothing a player puts there can hold the
// game in open() or feed it without end.
#include "kit/kit_file.h"

#include <fcntl.h>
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
// The largest line file read. The game's largest, a castle map of 64 lines of 64 cells, is
// under 50 KB even with every cell an 11-byte number, and about 1 MB if a spreadsheet adds
// every one of its 16384 columns as an empty cell; 4 MB leaves room for both and keeps the
// pass that looks for CR LF before reading, and any one line, small.
constexpr long long kLargestLineFileBytes = 4LL * 1024 * 1024;

// An open file with its own read-ahead, so that a CR can be looked past without
// relying on more than one byte of ungetc.
struct Open_File {
  std::FILE* file = nullptr;
  long long unread = 0;            // bytes left of the file's size when it was opened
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
    // Never past the size found at the open: a file that grows meanwhile reads as it was.
    const size_t room = kReadAheadBytes - end;
    const size_t wanted =
        unread < static_cast<long long>(room) ? static_cast<size_t>(unread) : room;
    const size_t got = std::fread(bytes + end, 1, wanted, file);
    end += got;
    unread -= static_cast<long long>(got);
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

// True when the first `bytes` bytes of the file hold LF but no CR LF. Reads them once and
// rewinds.
bool LineFeedEndsLines(std::FILE* file, long long bytes) {
  bool lineFeed = false;
  int previous = EOF;
  for (int byte = std::fgetc(file); byte != EOF && bytes > 0; byte = std::fgetc(file), --bytes) {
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

// What lies under a name that is not a regular file, for the refusal's reason.
const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

// The reason for errno's value in SDL's error; safe on any thread.
void SetErrorFromErrno(int error) {
  char text[256];
  SDL_SetError("%s", strerror_r(error, text, sizeof text));
}

// The descriptor of a regular file opened for blocking reads, and its size; -1 with the
// reason in SDL's error when the name holds anything else or cannot be opened. The check is
// made on the opened descriptor, so that nothing can be swapped in between.
int OpenRegularFile(const char* path, long long* bytes) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    SetErrorFromErrno(errno);
    return -1;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    SetErrorFromErrno(errno);
    close(descriptor);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    SDL_SetError("not a regular file (%s)", KindOfFile(status.st_mode));
    close(descriptor);
    return -1;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    SetErrorFromErrno(errno);
    close(descriptor);
    return -1;
  }
  *bytes = status.st_size;
  return descriptor;
}

std::FILE* OpenRegularStdioFile(const char* path, long long* bytes) {
  const int descriptor = OpenRegularFile(path, bytes);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) {
    SetErrorFromErrno(errno);
    close(descriptor);
  }
  return file;
}

}  // namespace

SDL_RWops* KitOpenDataStream(const char* path) {
  if (path == nullptr) {
    SDL_SetError("no path");
    return nullptr;
  }
  long long bytes = 0;
  std::FILE* file = OpenRegularStdioFile(path, &bytes);
  if (file == nullptr) return nullptr;
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);  // closes the file with itself
  if (stream == nullptr) std::fclose(file);
  return stream;
}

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
  long long bytes = 0;
  std::FILE* file = OpenRegularStdioFile(path, &bytes);
  if (file != nullptr && bytes > kLargestLineFileBytes) {
    std::fclose(file);
    file = nullptr;
    SDL_SetError("%lld bytes, more than the %lld a line file may hold", bytes,
                 kLargestLineFileBytes);
  }
  if (file == nullptr) {
    KitReportLoadFailure("text file", path);
    return 0;
  }
  OpenFiles[slot].file = file;
  OpenFiles[slot].unread = bytes;
  OpenFiles[slot].start = 0;
  OpenFiles[slot].end = 0;
  OpenFiles[slot].lineFeedEndsLines = LineFeedEndsLines(file, bytes);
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
