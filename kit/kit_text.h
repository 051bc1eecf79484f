// Fonts and formatted text.
#pragma once

#include "kit_draw.h"

constexpr int kKitFontAntialiased = 2;

// face nullptr: the kit's default Japanese Gothic face. Handle or -1.
int KitCreateFont(const char* face, int size, int thickness, int type, int charSet, int edge,
                  int italic, int handle);
// printf-style formatting, then the UTF-8 text drawn with the font's top-left at (x, y).
int KitDrawTextFormatted(int x, int y, KitColour colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
