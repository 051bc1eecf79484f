// The game started as RunGame starts it, on the real kit headless with the shipped data,
// for the tests that run it frame by frame, the benchmarks and the memory runs. It needs
// nothing of GoogleTest, so that the benchmarks build it without the tests.
#pragma once

#include <string>

// Makes data/ the working directory, puts the loop's words back to a fresh process's
// values and runs StartUpGame headless (software renderer, no pacing, fixed seed,
// windowed). The destructor shuts the kit down and restores the working directory.
class HeadlessGame {
 public:
  explicit HeadlessGame(unsigned seed = 12345);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
  std::string previousDir_;
};

// Starts the game as HeadlessGame does, without the working directory; 0 or -1.
int StartHeadless(unsigned seed);
// One pass of RunGame's loop: the pump, the frame pass and the present. False when the
// loop would end.
bool RunOneFrame();
// The shipped data folder.
std::string ShippedDataPath();
