// The action mini-game's records, its global state and its set-up.
#pragma once

void InitAction();  // once per encounter, in the pass of scene 4
