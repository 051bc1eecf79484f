// What else than a regular file can stand under a data file's name, for the tests of the
// loaders' refusals, and a watchdog that turns a hang into a failed test.
#pragma once

#include <string>
#include <vector>

// Each puts the thing at the path (relative to the working folder), in place of what was
// there; false when it could not be made.
bool MakeFifo(const std::string& path);
bool MakeSocket(const std::string& path);  // a bound local socket's name, nobody listening
bool MakeFolder(const std::string& path);
bool MakeLink(const std::string& path, const std::string& target);  // e.g. to /dev/zero

// The things above, each with a name for traces and the words the kit's refusal gives.
struct Special_File {
  const char* name;
  bool (*make)(const std::string& path);
  const char* reason;
};
const std::vector<Special_File>& SpecialFiles();

// Ends the test program with SIGALRM if it still runs `seconds` after the watchdog is made:
// a loader that blocks fails its test instead of holding the whole suite.
class HangWatchdog {
 public:
  explicit HangWatchdog(unsigned seconds);
  ~HangWatchdog();
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;
};
