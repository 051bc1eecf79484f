// Helper processes: the game's own program (/proc/self/exe) started afresh with a private
// role argument, never a copy of the running game. The game runs threads (the signal
// watcher, the sound decoder, SDL's own), and a fork without exec would copy into the child
// whatever lock one of them held at that moment, never to be released there. A fresh image
// starts with nothing held, and inherits no descriptor but the standard ones (not the
// game's X connection, which would keep its window on screen): its output comes back
// through a pipe on its stdout.
//
// A helper dies with the game however the game ends, SIGKILL included: it asks the kernel
// for SIGKILL when its parent goes, then checks that the parent is still the game.
#include "kit/kit_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/kit_internal.h"

extern char** environ;

namespace {

constexpr const char* kHelperFlag = "--zolmekia-helper";
constexpr const char* kOwnProgram = "/proc/self/exe";
constexpr int kUnknownRole = 2;
constexpr int kParentGone = 3;

struct Helper_Role {
  const char* name;
  int (*run)(int count, char** arguments);
};
constexpr Helper_Role kRoles[] = {
    {kKitRendererProbeRole, KitRunRendererProbe},
    {kKitBoxRole, KitRunBox},
};

// Dies with the parent; ends now if the parent has gone already.
void BindLifeTo(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(kParentGone);
}

pid_t ForkingProcess = 0;
void BindChildToForkingProcess() { BindLifeTo(ForkingProcess); }

int RunRole(const char* name, int count, char** arguments) {
  for (const Helper_Role& role : kRoles) {
    if (std::strcmp(role.name, name) == 0) return role.run(count, arguments);
  }
  std::fprintf(stderr, "kit: no helper role %s\n", name);
  return kUnknownRole;
}

}  // namespace

void KitServeHelperRole(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], kHelperFlag) != 0) return;
  BindLifeTo(static_cast<pid_t>(std::strtol(argv[3], nullptr, 10)));
  const int status = RunRole(argv[2], argc - 4, argv + 4);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);  // nothing of the game was started: no destructor, no exit handler to run
}

void KitBindForksToThisProcess() {
  ForkingProcess = getpid();
  pthread_atfork(nullptr, nullptr, BindChildToForkingProcess);
}

bool KitStartHelper(const char* program, const char* role,
                    const std::vector<std::string>& arguments, Kit_Helper* helper) {
  if (program == nullptr) program = kOwnProgram;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return false;
  const std::string parent = std::to_string(getpid());
  std::vector<char*> argv = {const_cast<char*>(program), const_cast<char*>(kHelperFlag),
                             const_cast<char*>(role), const_cast<char*>(parent.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (error != 0) {
    close(output[0]);
    std::fprintf(stderr, "kit: the %s helper could not start: %s\n", role, std::strerror(error));
    return false;
  }
  helper->pid = pid;
  helper->output = output[0];
  return true;
}

int KitEndHelper(Kit_Helper* helper, bool stop) {
  if (helper->pid <= 0) return -1;
  if (stop) kill(helper->pid, SIGKILL);
  int status = -1;
  while (waitpid(helper->pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(helper->output);
  *helper = Kit_Helper{};
  return status;
}
