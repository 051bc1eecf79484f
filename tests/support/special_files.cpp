/*
 * Puts non-regular files at a path after clearing whatever stood there, lists them with the
 * refusal text the kit gives, and arms SIGALRM as a watchdog.
 */
#include "tests/support/special_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Errors are ignored: a missing path needs no removal, and a path that cannot be removed makes the
// create call that follows fail instead.
void RemoveWhatIsThere(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// The devices are reached through symbolic links, so the data file's name leads to the device
// itself.
bool MakeZeroDevice(const std::string& path) { return MakeLink(path, "/dev/zero"); }
bool MakeRandomDevice(const std::string& path) { return MakeLink(path, "/dev/urandom"); }

}  // namespace

bool MakeFifo(const std::string& path) {
  RemoveWhatIsThere(path);
  return mkfifo(path.c_str(), 0600) == 0;
}

bool MakeSocket(const std::string& path) {
  RemoveWhatIsThere(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL copied below, so a path as long as the array is
  // refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket < 0) return false;
  const bool bound = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket);  // the name stays behind
  return bound;
}

bool MakeFolder(const std::string& path) {
  RemoveWhatIsThere(path);
  return mkdir(path.c_str(), 0700) == 0;
}

bool MakeLink(const std::string& path, const std::string& target) {
  RemoveWhatIsThere(path);
  return symlink(target.c_str(), path.c_str()) == 0;
}

const std::vector<Special_File>& SpecialFiles() {
  // Built once, on the first call, and shared by every caller afterwards.
  static const std::vector<Special_File> files = {
      {"FIFO", MakeFifo, "not a regular file (a FIFO)"},
      {"folder", MakeFolder, "not a regular file (a folder)"},
      {"/dev/zero", MakeZeroDevice, "not a regular file (a device)"},
      {"/dev/urandom", MakeRandomDevice, "not a regular file (a device)"},
      // Opening a socket's name fails at once, with the system's words for it.
      {"socket", MakeSocket, "No such device or address"},
  };
  return files;
}

// alarm is process-wide and replaces any pending alarm, so only the latest watchdog is armed; the
// destructor's alarm(0) cancels it.
HangWatchdog::HangWatchdog(unsigned seconds) { alarm(seconds); }

HangWatchdog::~HangWatchdog() { alarm(0); }
