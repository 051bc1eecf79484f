// The renderer choice as start-up makes it on a real display: ZOL_RENDERER decides
// outright; otherwise the probe's answer (a stand-in script here, answering as the game's
// own probe would) picks the software renderer for a software rasteriser only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kSoftware = 1;
constexpr int kAccelerated = 0;

class RendererChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    KitTestEnableHeadless(false);
    unsetenv("ZOL_RENDERER");
    unsetenv("SDL_RENDER_DRIVER");
  }
  void TearDown() override {
    KitTestSetRendererProbe(nullptr);
    unsetenv("ZOL_RENDERER");
  }

  // A probe that notes each run (its arguments and its parent) and then does `body`.
  void UseProbe(const std::string& body) {
    std::ofstream script(probe_);
    script << "#!/bin/sh\necho \"$2 $3 $PPID $$\" >> '" << runs_ << "'\n" << body << "\n";
    script.close();
    chmod(probe_.c_str(), 0755);
    KitTestSetRendererProbe(probe_.c_str());
  }

  std::vector<std::string> Runs() const {
    std::ifstream log(runs_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  TempDataDir folder_;
  const std::string probe_ = folder_.path() + "/probe.sh";
  const std::string runs_ = folder_.path() + "/runs.log";
};

TEST_F(RendererChoice, FollowsTheProbesAnswer) {
  const struct {
    const char* probe;
    int expected;
  } cases[] = {
      {"printf 'llvmpipe (LLVM 15.0.6, 256 bits)'", kSoftware},
      {"printf 'softpipe'", kSoftware},
      {"printf 'Software Rasterizer'", kSoftware},
      {"printf 'no context'", kSoftware},  // the probe could make no OpenGL context
      {"printf 'NVIDIA GeForce RTX 3060/PCIe/SSE2'", kAccelerated},
      {"printf 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)'", kAccelerated},
      {"true", kAccelerated},           // no answer: the accelerated renderer is tried
      {"kill -SEGV $$", kAccelerated},  // the probe crashed
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.probe);
    UseProbe(test.probe);
    EXPECT_EQ(KitTestWantsSoftwareRenderer() ? kSoftware : kAccelerated, test.expected);
  }
  EXPECT_EQ(Runs().size(), std::size(cases));
}

TEST_F(RendererChoice, TheProbeIsTheGamesChildInItsPrivateRole) {
  UseProbe("printf llvmpipe");
  EXPECT_TRUE(KitTestWantsSoftwareRenderer());
  ASSERT_EQ(Runs().size(), 1u);
  std::istringstream run(Runs()[0]);
  std::string role;
  long parentArgument = 0, parent = 0;
  run >> role >> parentArgument >> parent;
  EXPECT_EQ(role, "renderer-probe");
  EXPECT_EQ(parentArgument, static_cast<long>(getpid()));
  EXPECT_EQ(parent, static_cast<long>(getpid()));
}

TEST_F(RendererChoice, ZolRendererDecidesWithoutAProbe) {
  UseProbe("printf 'NVIDIA GeForce RTX 3060'");
  setenv("ZOL_RENDERER", "software", 1);
  EXPECT_TRUE(KitTestWantsSoftwareRenderer());
  UseProbe("printf llvmpipe");
  setenv("ZOL_RENDERER", "accelerated", 1);
  EXPECT_FALSE(KitTestWantsSoftwareRenderer());
  unsetenv("ZOL_RENDERER");
  setenv("SDL_RENDER_DRIVER", "opengl", 1);  // the user's choice, left to SDL
  EXPECT_FALSE(KitTestWantsSoftwareRenderer());
  unsetenv("SDL_RENDER_DRIVER");
  EXPECT_TRUE(Runs().empty());
  setenv("ZOL_RENDERER", "anything else", 1);  // not a choice: the probe decides
  EXPECT_TRUE(KitTestWantsSoftwareRenderer());
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(RendererChoice, HeadlessTakesTheSoftwareRendererWithoutAProbe) {
  UseProbe("printf 'NVIDIA GeForce RTX 3060'");
  KitTestEnableHeadless(true);
  KitTestStartRendererProbe();
  EXPECT_TRUE(KitTestWantsSoftwareRenderer());
  EXPECT_TRUE(Runs().empty());
}

// The start-up question starts the probe; start-up collects that same probe's answer.
TEST_F(RendererChoice, StartUpCollectsTheProbeStartedBeforeIt) {
  UseProbe("printf llvmpipe");
  KitTestStartRendererProbe();
  KitTestStartRendererProbe();  // one probe at a time
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Runs().empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(Runs().size(), 1u) << "the probe did not run before start-up";
  EXPECT_TRUE(KitTestWantsSoftwareRenderer());
  EXPECT_EQ(Runs().size(), 1u);
}

// A probe that hangs gives no answer in time: it is killed and reaped, and the accelerated
// renderer is tried.
TEST_F(RendererChoice, AProbeTooLateIsEndedAndLeavesTheAcceleratedRenderer) {
  UseProbe("exec sleep 60");
  EXPECT_FALSE(KitTestWantsSoftwareRenderer());
  ASSERT_EQ(Runs().size(), 1u);
  std::istringstream run(Runs()[0]);
  std::string role;
  long parentArgument = 0, parent = 0, probe = 0;
  run >> role >> parentArgument >> parent >> probe;
  errno = 0;
  EXPECT_EQ(kill(static_cast<pid_t>(probe), 0), -1) << "the probe still runs";
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
