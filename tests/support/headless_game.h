// The real game, started headless on the shipped data and run frame by frame.
#pragma once

#include <cstdint>

#include "tests/support/test_support.h"

// StartUpGame as the program runs it (the full-screen question answered No, a fixed random
// seed), shut down with the object.
class HeadlessGame {
 public:
  explicit HeadlessGame(std::uint32_t seed = 7);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
  bool started() const { return started_; }
  // One pass of the loop as RunGame runs it: pump, pass, present. False once the loop ends.
  bool RunFrame();

 private:
  ShippedDataDir data_;
  bool started_ = false;
};
