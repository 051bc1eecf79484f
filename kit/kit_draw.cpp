// Drawing: images (with the colour key), boxes, circles, blend modes and tint, all
// into the 640 x 480 back buffer.
#include "kit/kit_draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/kit_internal.h"

Kit_Draw_State KitDrawState;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Drawn sizes past this are refused: renderers take no larger texture.
constexpr int kLargestScaledSide = 16384;
// Pictures larger than this are refused before they are decoded, so that no file under a
// picture's name can make the kit allocate much more than the largest shipped picture
// (1320 x 480): at most 4096 on a side and 4 million pixels (16 MB decoded) in all.
constexpr long kLargestImageSide = 4096;
constexpr long kLargestImagePixels = 4L * 1024 * 1024;
constexpr size_t kImageHeadBytes = 32;  // of a file: enough for the PNG and BMP headers

// A loaded image. `keyed` honours the colour key and the file's alpha; `opaque` is the
// same picture with every pixel fully opaque, for drawing "with transparency off" in a
// blending mode. Images without a see-through pixel share one texture for both.
// The textures are made when the image is first drawn, each when it is first needed (most
// images are never drawn "with transparency off" in a blending mode), from the decoded
// pixels, which are kept until then: start-up decodes every picture of the game but draws
// only the title's.
struct Kit_Image {
  SDL_Surface* pixels = nullptr;  // 32-bit ARGB, keyed; until both textures are made
  bool seeThrough = false;
  SDL_Texture* keyed = nullptr;
  SDL_Texture* opaque = nullptr;
  int width = 0;
  int height = 0;
};

// The images decoded from one file (one, or the tiles of one cut), which own their
// textures. The game loads the same files again at every new game and encounter and never
// releases a handle, so a load of an unchanged file with the same colour key (and cut)
// shares them: memory stays flat however long a session lasts.
struct Decoded_Images {
  std::string key;
  std::vector<Kit_Image> images;
};
std::vector<Decoded_Images> DecodedImages;

// Handle h names Images[h - 1], an image of DecodedImages; every load gets handles of its
// own. Images are never freed before shut-down.
struct Image_Place {
  size_t decoded = 0;  // in DecodedImages
  size_t image = 0;    // in its images
};
std::vector<Image_Place> Images;

struct Colour_Key {
  bool set = false;
  Uint32 rgb = 0;
};
Colour_Key ColourKey;

Uint8 ClampChannel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

Kit_Image* FindImage(int handle) {
  if (!KitCore.started || handle <= 0 || static_cast<size_t>(handle) > Images.size())
    return nullptr;
  const Image_Place& place = Images[static_cast<size_t>(handle) - 1];
  return &DecodedImages[place.decoded].images[place.image];
}

Uint32 BigEndian32(const Uint8* bytes) {
  return (Uint32{bytes[0]} << 24) | (Uint32{bytes[1]} << 16) | (Uint32{bytes[2]} << 8) | bytes[3];
}

Sint64 LittleEndianSigned(const Uint8* bytes, int size) {
  Uint32 value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  if (size == 2) return static_cast<Sint16>(value);
  return static_cast<Sint32>(value);
}

struct Declared_Size {
  const char* format = nullptr;  // "PNG" or "BMP"; nullptr for a file the kit does not decode
  Sint64 width = 0;
  Sint64 height = 0;
};

// The format and the size that a file's header declares. The kit decodes PNG and BMP,
// found from the content whatever the file's name; every other file is refused unread.
Declared_Size DeclaredImageSize(const Uint8* head, size_t length) {
  static const Uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr size_t kPngHeaderEnd = 24;        // signature, IHDR length and type, width, height
  constexpr size_t kBmpInfoSizeAt = 14;       // after the 14-byte file header
  constexpr size_t kBmpHeaderEnd = 26;        // the info header's width and height
  constexpr Uint32 kBmpCoreHeaderBytes = 12;  // the oldest header: 16-bit width and height
  Declared_Size size;
  if (length >= kPngHeaderEnd && SDL_memcmp(head, kPngSignature, sizeof kPngSignature) == 0 &&
      SDL_memcmp(head + 12, "IHDR", 4) == 0) {
    size.format = "PNG";
    size.width = BigEndian32(head + 16);
    size.height = BigEndian32(head + 20);
  } else if (length >= kBmpHeaderEnd && head[0] == 'B' && head[1] == 'M') {
    size.format = "BMP";
    const bool core = LittleEndianSigned(head + kBmpInfoSizeAt, 4) == kBmpCoreHeaderBytes;
    const int field = core ? 2 : 4;
    size.width = LittleEndianSigned(head + 18, field);
    size.height = LittleEndianSigned(head + 18 + field, field);
    if (size.height < 0) size.height = -size.height;  // rows stored top-down
  }
  return size;
}

// Opens a picture file for decoding when its header declares a PNG or BMP picture within
// the kit's limits; nullptr otherwise, with the reason in SDL's error.
SDL_RWops* OpenPictureFile(const char* path, const char** format) {
  SDL_RWops* file = KitOpenDataStream(path);
  if (file == nullptr) return nullptr;
  Uint8 head[kImageHeadBytes] = {};
  const size_t length = SDL_RWread(file, head, 1, sizeof head);
  const Declared_Size size = DeclaredImageSize(head, length);
  const char* refusal = nullptr;
  if (size.format == nullptr) {
    refusal = "not a PNG or BMP picture";
  } else if (size.width <= 0 || size.height <= 0 || size.width > kLargestImageSide ||
             size.height > kLargestImageSide || size.width * size.height > kLargestImagePixels) {
    refusal = "picture too large";
  } else if (SDL_RWseek(file, 0, RW_SEEK_SET) != 0) {
    refusal = "cannot read the file again";
  }
  if (refusal != nullptr) {
    SDL_RWclose(file);
    SDL_SetError("%s (%s, %lld x %lld declared)", refusal, size.format ? size.format : "unknown",
                 static_cast<long long>(size.width), static_cast<long long>(size.height));
    return nullptr;
  }
  *format = size.format;
  return file;
}

// Decodes a file into 32-bit ARGB; pixels of the colour key get alpha 0 but keep their
// colour, so that drawing with transparency off still shows them.
SDL_Surface* LoadKeyedSurface(const char* path) {
  const char* format = nullptr;
  SDL_RWops* file = OpenPictureFile(path, &format);
  if (file == nullptr) return nullptr;
  SDL_Surface* decoded = IMG_LoadTyped_RW(file, SDL_TRUE, format);  // closes the file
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

bool HasSeeThroughPixel(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) != 0xFF) return true;
    }
  }
  return false;
}

void MakeOpaque(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) row[x] |= 0xFF000000;
  }
}

void DestroyImage(const Kit_Image& image) {
  SDL_FreeSurface(image.pixels);
  if (image.opaque != image.keyed) SDL_DestroyTexture(image.opaque);
  SDL_DestroyTexture(image.keyed);
}

// An image of one ARGB surface, which it takes over; its textures are made when drawn.
Kit_Image MakeImage(SDL_Surface* surface) {
  Kit_Image image;
  image.pixels = surface;
  image.seeThrough = HasSeeThroughPixel(surface);
  image.width = surface->w;
  image.height = surface->h;
  return image;
}

// Makes the image's keyed texture, and its opaque twin too when `opaque`; the pixels go
// once nothing more can be made from them. False when a texture cannot be made.
bool MakeTextures(Kit_Image* image, bool opaque) {
  if (image->keyed == nullptr) {
    image->keyed = SDL_CreateTextureFromSurface(KitCore.renderer, image->pixels);
    if (image->keyed == nullptr) return false;
    if (!image->seeThrough) image->opaque = image->keyed;
  }
  if (opaque && image->opaque == nullptr) {
    MakeOpaque(image->pixels);
    image->opaque = SDL_CreateTextureFromSurface(KitCore.renderer, image->pixels);
    if (image->opaque == nullptr) return false;
  }
  if (image->opaque != nullptr) {
    SDL_FreeSurface(image->pixels);
    image->pixels = nullptr;
  }
  return true;
}

// What identifies a load for sharing: the file as it is on disk, the colour key and the
// cut ("" for a whole picture). Empty when the file cannot be examined.
std::string DecodedImagesKey(const char* path, const std::string& cut) {
  const std::string identity = KitFileIdentity(path);
  if (identity.empty()) return identity;
  return std::string(path) + '\n' + identity + '\n' +
         (ColourKey.set ? std::to_string(ColourKey.rgb) : std::string("-")) + '\n' + cut;
}

const Decoded_Images* FindDecodedImages(const std::string& key) {
  if (key.empty()) return nullptr;
  for (const Decoded_Images& decoded : DecodedImages) {
    if (decoded.key == key) return &decoded;
  }
  return nullptr;
}

const Decoded_Images* KeepDecodedImages(Decoded_Images decoded) {
  DecodedImages.push_back(std::move(decoded));
  return &DecodedImages.back();
}

// New handles for the decoded images, in order; the handle of the first.
int AddHandles(const Decoded_Images& decoded) {
  const int first = static_cast<int>(Images.size()) + 1;
  const size_t index = static_cast<size_t>(&decoded - DecodedImages.data());
  for (size_t i = 0; i < decoded.images.size(); ++i) Images.push_back({index, i});
  return first;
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

// The decoded picture of a file, kept for later loads under `key`; nullptr on failure.
const Decoded_Images* DecodeImage(const char* path, const std::string& key) {
  SDL_Surface* surface = LoadKeyedSurface(path);
  if (surface == nullptr) return nullptr;
  return KeepDecodedImages({key, {MakeImage(surface)}});
}

// Equal tiles cut from a sheet, left to right and then down.
struct Tile_Cut {
  int count, across, down, width, height;
  std::string Describe() const {
    return std::to_string(count) + ' ' + std::to_string(across) + 'x' + std::to_string(down) + ' ' +
           std::to_string(width) + 'x' + std::to_string(height);
  }
};

// The tiles of a file, kept for later loads under `key`; nullptr when the file cannot be
// decoded or is too small for the cut.
const Decoded_Images* DecodeTiles(const char* path, const std::string& key, const Tile_Cut& cut) {
  SDL_Surface* sheet = LoadKeyedSurface(path);
  if (sheet == nullptr) return nullptr;
  Decoded_Images decoded{key, {}};
  bool cutting = static_cast<long>(cut.across) * cut.width <= sheet->w &&
                 static_cast<long>(cut.down) * cut.height <= sheet->h;
  if (!cutting) {
    SDL_SetError("a %d x %d picture is too small for %s tiles", sheet->w, sheet->h,
                 cut.Describe().c_str());
  }
  for (int i = 0; cutting && i < cut.count; ++i) {
    SDL_Surface* tile = CutTile(sheet, (i % cut.across) * cut.width, (i / cut.across) * cut.height,
                                cut.width, cut.height);
    cutting = tile != nullptr;
    if (cutting) decoded.images.push_back(MakeImage(tile));
  }
  SDL_FreeSurface(sheet);
  if (cutting) return KeepDecodedImages(std::move(decoded));
  for (const Kit_Image& image : decoded.images) DestroyImage(image);
  return nullptr;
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

// The call that draws an image now, its place still to be set; false when the handle is
// refused.
bool PrepareImage(int handle, int transparent, const Kit_Image** found, Kit_Draw_Call* call) {
  Kit_Image* image = FindImage(handle);
  if (image == nullptr) return false;
  *found = image;
  const bool honourAlpha = transparent != 0;
  // Opaque mode with transparency off copies the colours as they are, keyed pixels included;
  // the blending modes need the fully opaque twin so that only the parameter weighs.
  const bool opaque = !honourAlpha && KitDrawState.mode != kKitBlendOpaque;
  if (!MakeTextures(image, opaque)) return false;
  // An image without a see-through pixel blends to a plain copy, pixel for pixel: drawn as
  // one, it costs the blitter far less (the castle's tiles are such images).
  *call = KitTextureCall(opaque ? image->opaque : image->keyed, honourAlpha && image->seeThrough,
                         KitDrawState.tint[0], KitDrawState.tint[1], KitDrawState.tint[2]);
  return true;
}

// The call that fills (or outlines) a box in the current mode and tint, its place still to
// be set.
Kit_Draw_Call ShapeCall(KitColour colour, bool filled) {
  const auto tinted = [](KitColour packed, int shift, Uint8 tint) {
    return static_cast<Uint8>(((packed >> shift) & 0xFF) * tint / 255);
  };
  Kit_Draw_Call call;
  call.kind = filled ? Kit_Draw_Call::kFill : Kit_Draw_Call::kOutline;
  call.blend = CurrentBlendMode(false);
  call.colour = {tinted(colour, 16, KitDrawState.tint[0]), tinted(colour, 8, KitDrawState.tint[1]),
                 tinted(colour, 0, KitDrawState.tint[2]), CurrentAlpha()};
  return call;
}

void FillSpan(Kit_Draw_Call span, int left, int right, int y) {  // right included
  if (right < left) return;
  span.place = {left, y, right - left + 1, 1};
  KitQueueDrawCall(span);
}

// The largest h with h * h <= value, for value >= 0.
int IntegerSquareRoot(long value) {
  long root = static_cast<long>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<int>(root);
}

}  // namespace

Kit_Draw_Call KitTextureCall(SDL_Texture* texture, bool honourAlpha, Uint8 red, Uint8 green,
                             Uint8 blue) {
  Kit_Draw_Call call;
  call.kind = Kit_Draw_Call::kCopy;
  call.blend = CurrentBlendMode(honourAlpha);
  call.colour = {red, green, blue, CurrentAlpha()};
  call.texture = texture;
  return call;
}

void KitStartDrawing() {
  KitDrawState = Kit_Draw_State{};
  IMG_Init(IMG_INIT_PNG);  // other formats load on demand
}

void KitStopDrawing() {
  for (const Decoded_Images& decoded : DecodedImages) {
    for (const Kit_Image& image : decoded.images) DestroyImage(image);
  }
  DecodedImages.clear();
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
  if (!KitCore.started || path == nullptr) return -1;
  const std::string key = DecodedImagesKey(path, "");
  const Decoded_Images* decoded = FindDecodedImages(key);
  if (decoded == nullptr) decoded = DecodeImage(path, key);
  if (decoded == nullptr) {
    KitReportLoadFailure("image", path);
    return -1;
  }
  return AddHandles(*decoded);
}

int KitLoadImageTiles(const char* path, int count, int across, int down, int width, int height,
                      int* handles, int /*flags*/) {
  if (!KitCore.started || path == nullptr || handles == nullptr || count <= 0 || across <= 0 ||
      down <= 0 || width <= 0 || height <= 0 || count > across * static_cast<long>(down)) {
    return -1;
  }
  const Tile_Cut cut = {count, across, down, width, height};
  const std::string key = DecodedImagesKey(path, cut.Describe());
  const Decoded_Images* decoded = FindDecodedImages(key);
  if (decoded == nullptr) decoded = DecodeTiles(path, key, cut);
  if (decoded == nullptr) {
    KitReportLoadFailure("image", path);
    return -1;  // the handles stay as they were
  }
  const int first = AddHandles(*decoded);
  for (int i = 0; i < count; ++i) handles[i] = first + i;
  return 0;
}

int KitDrawImage(int x, int y, int image, int transparent) {
  const Kit_Image* found = nullptr;
  Kit_Draw_Call call;
  if (!PrepareImage(image, transparent, &found, &call)) return -1;
  call.place = {x, y, found->width, found->height};
  KitQueueDrawCall(call);
  return 0;
}

int KitDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  const Kit_Image* found = nullptr;
  Kit_Draw_Call call;
  if (!PrepareImage(image, transparent, &found, &call)) return -1;
  if (x2 <= x1 || y2 <= y1) return 0;  // an empty area: nothing to draw
  call.place = {x1, y1, x2 - x1, y2 - y1};
  KitQueueDrawCall(call);
  return 0;
}

// The image scaled by `scale` and turned by `angle` radians about its centre, which lands on
// (x, y): an odd width puts the extra column right of x.
int KitDrawImageScaled(int x, int y, double scale, double angle, int image, int transparent,
                       int mirror) {
  const Kit_Image* found = nullptr;
  Kit_Draw_Call call;
  if (!PrepareImage(image, transparent, &found, &call) || !std::isfinite(scale) ||
      !std::isfinite(angle) || scale < 0)
    return -1;
  const double width = std::round(found->width * scale);
  const double height = std::round(found->height * scale);
  if (width > kLargestScaledSide || height > kLargestScaledSide) return -1;
  if (width < 1 || height < 1) return 0;
  call.kind = Kit_Draw_Call::kCopyTurned;
  call.place = {x - static_cast<int>(width) / 2, y - static_cast<int>(height) / 2,
                static_cast<int>(width), static_cast<int>(height)};
  call.angle = angle * 180.0 / kPi;
  call.flip = mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  KitQueueDrawCall(call);
  return 0;
}

// fill 0 draws the one-pixel outline of the same area.
int KitFillBox(int x1, int y1, int x2, int y2, KitColour colour, int fill) {
  if (!KitCore.started) return -1;
  if (x2 <= x1 || y2 <= y1) return 0;
  Kit_Draw_Call box = ShapeCall(colour, fill != 0);
  box.place = {x1, y1, x2 - x1, y2 - y1};
  KitQueueDrawCall(box);
  return 0;
}

// The disc is every pixel (x + dx, y + dy) with integer dx, dy and dx² + dy² <= radius²:
// radius 0 is the single pixel (x, y), radius 1 a plus of five pixels. Unfilled, it is the
// ring of those pixels with dx² + dy² > (radius - thickness)², thickness at least 1.
// Each pixel is drawn once, so blending does not double up. A negative radius draws nothing.
int KitFillCircle(int x, int y, int radius, KitColour colour, int fill, int thickness) {
  if (!KitCore.started) return -1;
  if (radius < 0) return 0;
  radius = std::min(radius, kLargestScaledSide);
  const Kit_Draw_Call span = ShapeCall(colour, true);
  const long outer = static_cast<long>(radius) * radius;
  const int innerRadius = fill != 0 ? -1 : radius - std::max(thickness, 1);
  const long inner = innerRadius < 0 ? -1 : static_cast<long>(innerRadius) * innerRadius;
  for (int dy = -radius; dy <= radius; ++dy) {
    const long dy2 = static_cast<long>(dy) * dy;
    const int outerHalf = IntegerSquareRoot(outer - dy2);
    if (dy2 > inner) {
      FillSpan(span, x - outerHalf, x + outerHalf, y + dy);
    } else {
      const int innerHalf = IntegerSquareRoot(inner - dy2);  // pixels within it stay untouched
      FillSpan(span, x - outerHalf, x - innerHalf - 1, y + dy);
      FillSpan(span, x + innerHalf + 1, x + outerHalf, y + dy);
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
