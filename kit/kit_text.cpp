// Text: fonts, formatted text with a cache of rendered lines, and the debug print.
#include "kit/kit_text.h"

#include <SDL_ttf.h>

#include <cstdarg>
#include <cstdio>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/kit_internal.h"

namespace {

// Japanese Gothic faces, most wanted first: IPAGothic from fonts-ipafont-gothic, then
// the system's alternative for Japanese Gothic, then other common CJK faces.
const char* const kDefaultFacePaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  // no kana, but better than no text
};
constexpr int kDefaultSize = 16;
constexpr int kBoldFromThickness = 7;
constexpr int kDebugTextSize = 16;
constexpr size_t kCachedTextLimit = 256;  // rendered lines kept; the least recently drawn go first

// A font file, opened once: every size and style of it is drawn from this one open face,
// switched to a font's size and style just before a line is rendered. Opening is what costs
// (the default face is a 6 MB file whose tables are read at every open); switching costs
// little, and rendered lines are cached, so it is rare.
struct Open_Face {
  std::string path;
  TTF_Font* font = nullptr;
  int size = 0;  // as last set
  int style = TTF_STYLE_NORMAL;
};
std::vector<Open_Face> Faces;

struct Kit_Font {
  size_t face = 0;  // in Faces
  int size = kDefaultSize;
  int style = TTF_STYLE_NORMAL;
  bool antialiased = true;
};
std::vector<Kit_Font> Fonts;  // handle h names Fonts[h - 1]
Kit_Font DebugFont;
bool DebugFontOpen = false;

// Rendered lines, white on transparent: the colour is applied as a colour modulation, so
// one texture serves every colour and tint of the same text.
struct Cached_Text {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::list<std::string>::iterator age;
};
std::unordered_map<std::string, Cached_Text> TextCache;
std::list<std::string> TextAges;  // most recently drawn first

// A font file at that size, opened as the kit opens every data file; nullptr with the
// reason in SDL's error.
TTF_Font* OpenFontFile(const char* path, int size) {
  SDL_RWops* file = KitOpenDataStream(path);
  return file != nullptr ? TTF_OpenFontRW(file, SDL_TRUE, size) : nullptr;  // closes it
}

// The face of a font file, opened the first time it is asked for; false with the reason in
// SDL's error when the file does not open as a font.
bool FindFace(const char* path, size_t* face) {
  for (size_t i = 0; i < Faces.size(); ++i) {
    if (Faces[i].path == path) {
      *face = i;
      return true;
    }
  }
  TTF_Font* font = OpenFontFile(path, kDefaultSize);
  if (font == nullptr) return false;
  Faces.push_back({path, font, kDefaultSize, TTF_STYLE_NORMAL});
  *face = Faces.size() - 1;
  return true;
}

// The default face; when no face of the list opens, the first one is reported as the font
// that could not be loaded.
bool FindDefaultFace(size_t* face) {
  std::string firstError;
  for (const char* path : kDefaultFacePaths) {
    if (FindFace(path, face)) return true;
    if (firstError.empty()) firstError = SDL_GetError();
  }
  SDL_SetError("%s", firstError.c_str());
  KitReportLoadFailure("font", kDefaultFacePaths[0]);
  return false;
}

// The font's face set to its size and style; nullptr when the size cannot be set.
TTF_Font* FaceOf(const Kit_Font& font) {
  Open_Face& face = Faces[font.face];
  if (face.size != font.size) {
    if (TTF_SetFontSize(face.font, font.size) != 0) return nullptr;
    face.size = font.size;
  }
  if (face.style != font.style) {
    TTF_SetFontStyle(face.font, font.style);
    face.style = font.style;
  }
  return face.font;
}

SDL_Surface* RenderWhite(const Kit_Font& kitFont, const std::string& text) {
  TTF_Font* font = FaceOf(kitFont);
  if (font == nullptr) return nullptr;
  const bool antialiased = kitFont.antialiased;
  const SDL_Colour white = {255, 255, 255, 255};
  if (text.find('\n') != std::string::npos)
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
  return antialiased ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                     : TTF_RenderUTF8_Solid(font, text.c_str(), white);
}

void EvictOldestText() {
  const auto oldest = TextCache.find(TextAges.back());
  KitForgetTexture(oldest->second.texture);
  SDL_DestroyTexture(oldest->second.texture);
  TextCache.erase(oldest);
  TextAges.pop_back();
}

const Cached_Text* RenderedText(int handle, const std::string& text) {
  const Kit_Font& font = Fonts[static_cast<size_t>(handle) - 1];
  std::string key = std::to_string(handle);
  key += '\n';
  key += text;
  const auto found = TextCache.find(key);
  if (found != TextCache.end()) {
    TextAges.splice(TextAges.begin(), TextAges, found->second.age);
    return &found->second;
  }
  SDL_Surface* surface = RenderWhite(font, text);
  if (surface == nullptr) return nullptr;
  Cached_Text rendered;
  rendered.texture = SDL_CreateTextureFromSurface(KitCore.renderer, surface);
  rendered.width = surface->w;
  rendered.height = surface->h;
  SDL_FreeSurface(surface);
  if (rendered.texture == nullptr) return nullptr;
  if (TextCache.size() >= kCachedTextLimit) EvictOldestText();
  TextAges.push_front(key);
  rendered.age = TextAges.begin();
  return &TextCache.emplace(key, rendered).first->second;
}

void CopyText(SDL_Texture* texture, const SDL_Rect& place, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureColorMod(texture, red, green, blue);
  SDL_RenderCopy(KitCore.renderer, texture, nullptr, &place);
}

}  // namespace

bool KitFormatText(std::string* text, const char* format, va_list arguments) {
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) return false;
  text->assign(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text->data(), text->size(), format, arguments);
  text->resize(static_cast<size_t>(length));
  return true;
}

void KitStartText() {
  if (TTF_WasInit() == 0) TTF_Init();
}

void KitStopText() {
  while (!TextAges.empty()) EvictOldestText();
  for (const Open_Face& face : Faces) TTF_CloseFont(face.font);
  Faces.clear();
  Fonts.clear();
  DebugFontOpen = false;
  if (TTF_WasInit() != 0) TTF_Quit();
}

// The debug print, white with a black shadow, at the picture's top-left and at its scale.
void KitDrawDebugText(const std::string& text, const SDL_Rect& picture) {
  if (!DebugFontOpen) {
    DebugFont.size = kDebugTextSize;
    DebugFontOpen = FindDefaultFace(&DebugFont.face);
  }
  if (!DebugFontOpen) return;
  SDL_Surface* surface = RenderWhite(DebugFont, text);
  if (surface == nullptr) return;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(KitCore.renderer, surface);
  const double scale = static_cast<double>(picture.w) / kKitScreenWidth;
  const SDL_Rect place = {
      picture.x + static_cast<int>(2 * scale), picture.y + static_cast<int>(2 * scale),
      static_cast<int>(surface->w * scale), static_cast<int>(surface->h * scale)};
  SDL_FreeSurface(surface);
  if (texture == nullptr) return;
  const int shadow = scale < 1 ? 1 : static_cast<int>(scale);
  CopyText(texture, {place.x + shadow, place.y + shadow, place.w, place.h}, 0, 0, 0);
  CopyText(texture, place, 255, 255, 255);
  SDL_DestroyTexture(texture);
}

// face: a font file's path, or nullptr for the default Japanese Gothic face. size: pixels
// per em (-1 or 0: 16). thickness 7 and up is bold. type 0 and 1 draw without smoothing,
// anything else antialiased. Character set, edge and the handle to reuse are not used:
// every call makes a new handle, drawn from the face that the file's first font opened.
int KitCreateFont(const char* face, int size, int thickness, int type, int /*charSet*/,
                  int /*edge*/, int italic, int /*handle*/) {
  if (!KitCore.started) return -1;
  Kit_Font font;
  font.size = size > 0 ? size : kDefaultSize;
  bool opened = face != nullptr && FindFace(face, &font.face);
  if (face != nullptr && !opened) KitReportLoadFailure("font", face);
  if (!opened) opened = FindDefaultFace(&font.face);
  if (!opened) return -1;
  if (thickness >= kBoldFromThickness) font.style |= TTF_STYLE_BOLD;
  if (italic != 0) font.style |= TTF_STYLE_ITALIC;
  font.antialiased = type != 0 && type != 1;
  Fonts.push_back(font);
  return static_cast<int>(Fonts.size());
}

int KitDrawTextFormatted(int x, int y, KitColour colour, int font, const char* format, ...) {
  if (!KitCore.started || format == nullptr || font <= 0 ||
      static_cast<size_t>(font) > Fonts.size())
    return -1;
  std::string text;
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = KitFormatText(&text, format, arguments);
  va_end(arguments);
  if (!formatted) return -1;
  if (text.empty()) return 0;  // nothing to draw (SDL_ttf renders no empty line)
  const Cached_Text* rendered = RenderedText(font, text);
  if (rendered == nullptr) return -1;
  const auto channel = [&](int shift, int tintIndex) {
    return static_cast<Uint8>(((colour >> shift) & 0xFF) * KitDrawState.tint[tintIndex] / 255);
  };
  Kit_Draw_Call call =
      KitTextureCall(rendered->texture, true, channel(16, 0), channel(8, 1), channel(0, 2));
  call.place = {x, y, rendered->width, rendered->height};
  KitQueueDrawCall(call);
  return 0;
}

// For the test hooks.
size_t KitCachedTextCount() { return TextCache.size(); }
