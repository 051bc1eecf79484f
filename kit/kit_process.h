// The game's own program started again as a helper of the running game: the kit shows its
// message boxes and probes the renderer in helper processes, each a fresh process image.
#pragma once

// First thing in main: when the arguments name a helper's role, does that role's work and
// ends the process; otherwise returns at once. The role argument is private to the kit.
void KitServeHelperRole(int argc, char** argv);
