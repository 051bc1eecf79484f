// Images, boxes, circles, colours and blending. Image handles are ints;
// 0, -1 and any value that names no image are refused without harm.
#pragma once

// A colour packed for the screen: 0x00RRGGBB.
using KitColour = unsigned int;

KitColour KitPackColour(int red, int green, int blue);

// Images loaded after this call treat (red, green, blue) as transparent.
int KitSetColourKey(int red, int green, int blue);

int KitLoadImage(const char* path, int flags);  // PNG (and what SDL_image reads); handle or -1
// Cuts `count` tiles of width x height, left to right then down, into handles[].
int KitLoadImageTiles(const char* path, int count, int across, int down, int width, int height,
                      int* handles, int flags);  // 0 or -1

// The transparency flag of the image draws: on honours the colour key and alpha; off
// (solid) draws every pixel. The fill flag of boxes and circles.
constexpr int kKitSolid = 0;
constexpr int kKitTransparent = 1;
constexpr int kKitFilled = 1;

int KitDrawImage(int x, int y, int image, int transparent);
int KitDrawImageStretched(int x1, int y1, int x2, int y2, int image,
                          int transparent);  // x1..x2-1, y1..y2-1
int KitDrawImageScaled(int x, int y, double scale, double angle, int image, int transparent,
                       int mirror);  // centred on (x, y)

int KitFillBox(int x1, int y1, int x2, int y2, KitColour colour, int fill);  // x1..x2-1, y1..y2-1
int KitFillCircle(int x, int y, int radius, KitColour colour, int fill, int thickness);

// Blend modes for later drawing; the parameter is clamped to 0..255.
constexpr int kKitBlendOpaque = 0;
constexpr int kKitBlendAlpha = 1;
constexpr int kKitBlendAdd = 2;
int KitSetBlend(int mode, int parameter);
int KitSetTint(int red, int green, int blue);  // per channel 0..255, multiplied into later drawing
