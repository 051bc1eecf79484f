// Drawing: images (with the colour key), boxes, circles, blend modes and tint, all
// into the 640 x 480 back buffer.
#include "kit/kit_draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/kit_internal.h"

Kit_Draw_State KitDrawState;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Images wider or taller than this, as files or after scaling, are refused: renderers take no
// larger texture, and a hostile file must not make the kit decode gigabytes.
constexpr int kLargestScaledSide = 16384;
constexpr int kLargestImageSide = 16384;

// A loaded image. `keyed` honours the colour key and the file's alpha; `opaque` is the
// same picture with every pixel fully opaque, for drawing "with transparency off" in a
// blending mode. Images without a transparent pixel share one texture for both.
struct Kit_Image {
  SDL_Texture* keyed = nullptr;
  SDL_Texture* opaque = nullptr;
  int width = 0;
  int height = 0;
};

// Handle h names Images[h - 1]. Images are never freed before shut-down: the game
// loads the same files again on every new game and never releases a handle.
std::vector<Kit_Image> Images;

struct Colour_Key {
  bool set = false;
  Uint32 rgb = 0;
};
Colour_Key ColourKey;

Uint8 ClampChannel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

const Kit_Image* FindImage(int handle) {
  if (!KitCore.started || handle <= 0 || static_cast<size_t>(handle) > Images.size())
    return nullptr;
  return &Images[static_cast<size_t>(handle) - 1];
}

// False for a PNG file whose header gives a side beyond kLargestImageSide; other files pass
// (SDL_image itself refuses what it cannot read).
bool ImageSizeAcceptable(const char* path) {
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  if (file == nullptr) return false;
  Uint8 header[24] = {};
  const size_t read = SDL_RWread(file, header, 1, sizeof header);
  SDL_RWclose(file);
  static const Uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (read < sizeof header || SDL_memcmp(header, kPngSignature, sizeof kPngSignature) != 0)
    return true;
  const auto bigEndian = [&](int at) {
    return (Uint32{header[at]} << 24) | (Uint32{header[at + 1]} << 16) |
           (Uint32{header[at + 2]} << 8) | header[at + 3];
  };
  return bigEndian(16) <= kLargestImageSide &&
         bigEndian(20) <= kLargestImageSide;  // IHDR width, height
}

// Decodes a file into 32-bit ARGB; pixels of the colour key get alpha 0 but keep their
// colour, so that drawing with transparency off still shows them.
SDL_Surface* LoadKeyedSurface(const char* path) {
  if (path == nullptr || !ImageSizeAcceptable(path)) return nullptr;
  SDL_Surface* decoded = IMG_Load(path);
  if (decoded == nullptr) return nullptr;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (surface == nullptr || !ColourKey.set) return surface;
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & 0x00FFFFFF) == ColourKey.rgb) row[x] &= 0x00FFFFFF;
    }
  }
  return surface;
}

bool AllPixelsOpaque(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

void MakeOpaque(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) row[x] |= 0xFF000000;
  }
}

// Makes the textures of one ARGB surface (the surface is changed) and returns its handle, or -1.
int AddImage(SDL_Surface* surface) {
  Kit_Image image;
  image.width = surface->w;
  image.height = surface->h;
  image.keyed = SDL_CreateTextureFromSurface(KitCore.renderer, surface);
  if (image.keyed == nullptr) return -1;
  if (AllPixelsOpaque(surface)) {
    image.opaque = image.keyed;
  } else {
    MakeOpaque(surface);
    image.opaque = SDL_CreateTextureFromSurface(KitCore.renderer, surface);
    if (image.opaque == nullptr) {
      SDL_DestroyTexture(image.keyed);
      return -1;
    }
  }
  Images.push_back(image);
  return static_cast<int>(Images.size());
}

SDL_Surface* CutTile(SDL_Surface* sheet, int x, int y, int width, int height) {
  SDL_Surface* tile =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (tile == nullptr) return nullptr;
  SDL_Rect source = {x, y, width, height};
  SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(sheet, &source, tile, nullptr) != 0) {
    SDL_FreeSurface(tile);
    return nullptr;
  }
  return tile;
}

// The blend mode and alpha that later drawing uses. `honourAlpha` false draws every pixel.
SDL_BlendMode CurrentBlendMode(bool honourAlpha) {
  switch (KitDrawState.mode) {
    case kKitBlendAlpha:
      return SDL_BLENDMODE_BLEND;
    case kKitBlendAdd:
      return SDL_BLENDMODE_ADD;
    default:
      return honourAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  }
}

Uint8 CurrentAlpha() {
  return KitDrawState.mode == kKitBlendOpaque ? 255 : static_cast<Uint8>(KitDrawState.parameter);
}

// The texture and settings for drawing an image now; nullptr when the handle is refused.
SDL_Texture* PrepareImage(int handle, int transparent, const Kit_Image** found) {
  const Kit_Image* image = FindImage(handle);
  if (image == nullptr) return nullptr;
  *found = image;
  const bool honourAlpha = transparent != 0;
  // Opaque mode with transparency off copies the colours as they are, keyed pixels included;
  // the blending modes need the fully opaque twin so that only the parameter weighs.
  SDL_Texture* texture =
      honourAlpha || KitDrawState.mode == kKitBlendOpaque ? image->keyed : image->opaque;
  KitApplyTextureBlend(texture, honourAlpha, KitDrawState.tint[0], KitDrawState.tint[1],
                       KitDrawState.tint[2]);
  return texture;
}

// Draw colour and mode for boxes and circles.
void PrepareShape(KitColour colour) {
  const auto tinted = [](KitColour packed, int shift, Uint8 tint) {
    return static_cast<Uint8>(((packed >> shift) & 0xFF) * tint / 255);
  };
  SDL_SetRenderDrawBlendMode(KitCore.renderer, CurrentBlendMode(false));
  SDL_SetRenderDrawColor(KitCore.renderer, tinted(colour, 16, KitDrawState.tint[0]),
                         tinted(colour, 8, KitDrawState.tint[1]),
                         tinted(colour, 0, KitDrawState.tint[2]), CurrentAlpha());
}

void FillSpan(int left, int right, int y) {  // right included
  if (right < left) return;
  const SDL_Rect span = {left, y, right - left + 1, 1};
  SDL_RenderFillRect(KitCore.renderer, &span);
}

// The largest h with h * h <= value, for value >= 0.
int IntegerSquareRoot(long value) {
  long root = static_cast<long>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<int>(root);
}

}  // namespace

void KitApplyTextureBlend(SDL_Texture* texture, bool honourAlpha, Uint8 red, Uint8 green,
                          Uint8 blue) {
  SDL_SetTextureBlendMode(texture, CurrentBlendMode(honourAlpha));
  SDL_SetTextureAlphaMod(texture, CurrentAlpha());
  SDL_SetTextureColorMod(texture, red, green, blue);
}

void KitStartDrawing() {
  KitDrawState = Kit_Draw_State{};
  IMG_Init(IMG_INIT_PNG);  // other formats load on demand
}

void KitStopDrawing() {
  for (const Kit_Image& image : Images) {
    if (image.opaque != image.keyed) SDL_DestroyTexture(image.opaque);
    SDL_DestroyTexture(image.keyed);
  }
  Images.clear();
  ColourKey = Colour_Key{};
  KitDrawState = Kit_Draw_State{};
  IMG_Quit();
}

KitColour KitPackColour(int red, int green, int blue) {
  return (static_cast<KitColour>(ClampChannel(red)) << 16) |
         (static_cast<KitColour>(ClampChannel(green)) << 8) | ClampChannel(blue);
}

int KitSetColourKey(int red, int green, int blue) {
  ColourKey.set = true;
  ColourKey.rgb = KitPackColour(red, green, blue);
  return 0;
}

int KitLoadImage(const char* path, int /*flags*/) {
  if (!KitCore.started) return -1;
  SDL_Surface* surface = LoadKeyedSurface(path);
  if (surface == nullptr) return -1;
  const int handle = AddImage(surface);
  SDL_FreeSurface(surface);
  return handle;
}

int KitLoadImageTiles(const char* path, int count, int across, int down, int width, int height,
                      int* handles, int /*flags*/) {
  if (!KitCore.started || handles == nullptr || count <= 0 || across <= 0 || down <= 0 ||
      width <= 0 || height <= 0 || count > across * static_cast<long>(down)) {
    return -1;
  }
  SDL_Surface* sheet = LoadKeyedSurface(path);
  if (sheet == nullptr) return -1;
  const bool fits =
      static_cast<long>(across) * width <= sheet->w && static_cast<long>(down) * height <= sheet->h;
  std::vector<int> cut;
  for (int i = 0; fits && i < count; ++i) {
    SDL_Surface* tile = CutTile(sheet, (i % across) * width, (i / across) * height, width, height);
    if (tile == nullptr) break;
    const int handle = AddImage(tile);
    SDL_FreeSurface(tile);
    if (handle < 0) break;
    cut.push_back(handle);
  }
  SDL_FreeSurface(sheet);
  if (static_cast<int>(cut.size()) != count) return -1;  // the handles stay as they were
  std::copy(cut.begin(), cut.end(), handles);
  return 0;
}

int KitDrawImage(int x, int y, int image, int transparent) {
  const Kit_Image* found = nullptr;
  SDL_Texture* texture = PrepareImage(image, transparent, &found);
  if (texture == nullptr) return -1;
  const SDL_Rect place = {x, y, found->width, found->height};
  return SDL_RenderCopy(KitCore.renderer, texture, nullptr, &place) == 0 ? 0 : -1;
}

int KitDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  const Kit_Image* found = nullptr;
  SDL_Texture* texture = PrepareImage(image, transparent, &found);
  if (texture == nullptr) return -1;
  if (x2 <= x1 || y2 <= y1) return 0;  // an empty area: nothing to draw
  const SDL_Rect place = {x1, y1, x2 - x1, y2 - y1};
  return SDL_RenderCopy(KitCore.renderer, texture, nullptr, &place) == 0 ? 0 : -1;
}

// The image scaled by `scale` and turned by `angle` radians about its centre, which lands on
// (x, y): an odd width puts the extra column right of x.
int KitDrawImageScaled(int x, int y, double scale, double angle, int image, int transparent,
                       int mirror) {
  const Kit_Image* found = nullptr;
  SDL_Texture* texture = PrepareImage(image, transparent, &found);
  if (texture == nullptr || !std::isfinite(scale) || !std::isfinite(angle) || scale < 0) return -1;
  const double width = std::round(found->width * scale);
  const double height = std::round(found->height * scale);
  if (width > kLargestScaledSide || height > kLargestScaledSide) return -1;
  if (width < 1 || height < 1) return 0;
  const SDL_Rect place = {x - static_cast<int>(width) / 2, y - static_cast<int>(height) / 2,
                          static_cast<int>(width), static_cast<int>(height)};
  const SDL_RendererFlip flip = mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  return SDL_RenderCopyEx(KitCore.renderer, texture, nullptr, &place, angle * 180.0 / kPi, nullptr,
                          flip) == 0
             ? 0
             : -1;
}

// fill 0 draws the one-pixel outline of the same area.
int KitFillBox(int x1, int y1, int x2, int y2, KitColour colour, int fill) {
  if (!KitCore.started) return -1;
  if (x2 <= x1 || y2 <= y1) return 0;
  PrepareShape(colour);
  const SDL_Rect box = {x1, y1, x2 - x1, y2 - y1};
  const int drawn = fill != 0 ? SDL_RenderFillRect(KitCore.renderer, &box)
                              : SDL_RenderDrawRect(KitCore.renderer, &box);
  return drawn == 0 ? 0 : -1;
}

// The disc is every pixel (x + dx, y + dy) with integer dx, dy and dx² + dy² <= radius²:
// radius 0 is the single pixel (x, y), radius 1 a plus of five pixels. Unfilled, it is the
// ring of those pixels with dx² + dy² > (radius - thickness)², thickness at least 1.
// Each pixel is drawn once, so blending does not double up. A negative radius draws nothing.
int KitFillCircle(int x, int y, int radius, KitColour colour, int fill, int thickness) {
  if (!KitCore.started) return -1;
  if (radius < 0) return 0;
  radius = std::min(radius, kLargestScaledSide);
  PrepareShape(colour);
  const long outer = static_cast<long>(radius) * radius;
  const int innerRadius = fill != 0 ? -1 : radius - std::max(thickness, 1);
  const long inner = innerRadius < 0 ? -1 : static_cast<long>(innerRadius) * innerRadius;
  for (int dy = -radius; dy <= radius; ++dy) {
    const long dy2 = static_cast<long>(dy) * dy;
    const int outerHalf = IntegerSquareRoot(outer - dy2);
    if (dy2 > inner) {
      FillSpan(x - outerHalf, x + outerHalf, y + dy);
    } else {
      const int innerHalf = IntegerSquareRoot(inner - dy2);  // pixels within it stay untouched
      FillSpan(x - outerHalf, x - innerHalf - 1, y + dy);
      FillSpan(x + innerHalf + 1, x + outerHalf, y + dy);
    }
  }
  return 0;
}

int KitSetBlend(int mode, int parameter) {
  if (mode != kKitBlendOpaque && mode != kKitBlendAlpha && mode != kKitBlendAdd) return -1;
  KitDrawState.mode = mode;
  KitDrawState.parameter = std::clamp(parameter, 0, 255);
  return 0;
}

int KitSetTint(int red, int green, int blue) {
  KitDrawState.tint[0] = ClampChannel(red);
  KitDrawState.tint[1] = ClampChannel(green);
  KitDrawState.tint[2] = ClampChannel(blue);
  return 0;
}
