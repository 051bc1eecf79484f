// SIGTERM, SIGINT and SIGHUP end the game at any moment, a message box open or not,
// leaving no window and no box behind.
//
// The game waits for a box's answer (a helper process, kit_message.cpp), so a signal alone
// would leave it waiting. Here the signal only wakes a watcher thread. With no box open and
// the frame loop running, the watcher asks the loop to close, as the window's close button
// does; if the game has not ended a moment later, or a box is open, or SDL has not started,
// it kills the game's helper processes and ends the process at once. The game writes
// nothing, so nothing is lost by not unwinding.
#include <dirent.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kit/kit_internal.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kGraceMilliseconds = 500;  // for the loop to close before the hard end
constexpr int kGraceStepMilliseconds = 10;

sem_t SignalArrived;
sem_t WatcherReady;
std::atomic<int> ArrivedSignal{0};
std::atomic<int> OpenBoxes{0};

// Async-signal-safe: records the signal and wakes the watcher.
void OnSignal(int signal) {
  ArrivedSignal.store(signal);
  sem_post(&SignalArrived);
}

// The parent process id in /proc/<pid>/stat, or -1. The name field may hold spaces and
// parentheses, so the fields are counted from its last ')'.
long ParentOf(const char* pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return -1;
  char stat[512] = {};
  const size_t length = std::fread(stat, 1, sizeof stat - 1, file);
  std::fclose(file);
  stat[length] = '\0';
  const char* nameEnd = std::strrchr(stat, ')');
  char state = 0;
  long parent = -1;
  if (nameEnd == nullptr || std::sscanf(nameEnd + 1, " %c %ld", &state, &parent) != 2) return -1;
  return parent;
}

// The game's children are its helper processes: the boxes and the renderer probe.
void KillChildProcesses() {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return;
  const long self = getpid();
  while (const dirent* entry = readdir(processes)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid > 0 && *end == '\0' && ParentOf(entry->d_name) == self) {
      kill(static_cast<pid_t>(pid), SIGKILL);
      // Gone before the game is: reaped here, or by SDL's own wait (then this one fails).
      waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }
  }
  closedir(processes);
}

bool LoopCanClose() { return OpenBoxes.load() == 0 && SDL_WasInit(SDL_INIT_EVENTS) != 0; }

// Asks the frame loop to close and gives it a moment; false when a box opens meanwhile or
// the close could not be asked.
void CloseThroughTheLoop() {
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) <= 0) return;
  for (int waited = 0; waited < kGraceMilliseconds && OpenBoxes.load() == 0;
       waited += kGraceStepMilliseconds) {
    SDL_Delay(kGraceStepMilliseconds);
  }
}

void WatchSignals() {
  sem_post(&WatcherReady);
  while (sem_wait(&SignalArrived) != 0) {
  }
  if (LoopCanClose()) CloseThroughTheLoop();
  KitEndAtOnce(128 + ArrivedSignal.load());
}

}  // namespace

void KitWatchSignals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SDL's would only post a close event
  sem_init(&SignalArrived, 0, 0);
  sem_init(&WatcherReady, 0, 0);
  std::thread(WatchSignals).detach();
  // A box forks at once: the new thread must be past its start, holding no lock of the
  // C library or the sanitizers, before the process is copied.
  while (sem_wait(&WatcherReady) != 0) {
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void KitEndAtOnce(int status) {
  KillChildProcesses();
  _exit(status);
}

void KitBoxOpening() { OpenBoxes.fetch_add(1); }
void KitBoxClosed() { OpenBoxes.fetch_sub(1); }
