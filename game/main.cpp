// The program's entry point: the whole game runs inside RunGame. The kit starts this same
// program again for its helper processes, which never reach the game.
#include "game/frame_loop.h"
#include "kit/kit_process.h"

int main(int argc, char** argv) {
  KitServeHelperRole(argc, argv);
  return RunGame();
}
