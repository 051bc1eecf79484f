// The kit: the game's only door to the machine. The game includes this one
// header; each concern has its own header below it. No SDL type crosses it.
#pragma once

#include "kit_draw.h"
#include "kit_file.h"
#include "kit_input.h"
#include "kit_message.h"
#include "kit_random.h"
#include "kit_sound.h"
#include "kit_text.h"
#include "kit_window.h"
