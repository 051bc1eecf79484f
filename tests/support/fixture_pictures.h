// Small PNG fixtures for tests that load and draw the game's pictures.
#pragma once

#include <string>

#include "tests/support/test_support.h"

// The game's colour key, pure green.
constexpr Rgb kKeyGreen = {0, 255, 0};

// Writes a width x height picture of one colour whose top-left keySide x keySide square
// is key green (none for keySide 0). The path is relative to the working directory.
bool WriteKeyedPicture(const std::string& path, int width, int height, Rgb colour, int keySide);

// Writes a width x height picture whose left half is `left` and right half `right`.
bool WriteTwoColourPicture(const std::string& path, int width, int height, Rgb left, Rgb right);
