// The program's entry point: the whole game runs inside RunGame.
#include "game/frame_loop.h"

int main() { return RunGame(); }
