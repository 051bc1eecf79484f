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

struct Kit_Font {
  TTF_Font* font = nullptr;
  bool antialiased = true;
};
std::vector<Kit_Font> Fonts;  // handle h names Fonts[h - 1]
TTF_Font* DebugFont = nullptr;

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

// The default face at that size; when no face of the list opens, the first one is
// reported as the font that could not be loaded.
TTF_Font* OpenDefaultFace(int size) {
  std::string firstError;
  for (const char* path : kDefaultFacePaths) {
    if (TTF_Font* font = OpenFontFile(path, size)) return font;
    if (firstError.empty()) firstError = SDL_GetError();
  }
  SDL_SetError("%s", firstError.c_str());
  KitReportLoadFailure("font", kDefaultFacePaths[0]);
  return nullptr;
}

SDL_Surface* RenderWhite(TTF_Font* font, bool antialiased, const std::string& text) {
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
  SDL_Surface* surface = RenderWhite(font.font, font.antialiased, text);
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
  for (const Kit_Font& font : Fonts) TTF_CloseFont(font.font);
  Fonts.clear();
  if (DebugFont != nullptr) TTF_CloseFont(DebugFont);
  DebugFont = nullptr;
  if (TTF_WasInit() != 0) TTF_Quit();
}

// The debug print, white with a black shadow, at the picture's top-left and at its scale.
void KitDrawDebugText(const std::string& text, const SDL_Rect& picture) {
  if (DebugFont == nullptr) DebugFont = OpenDefaultFace(kDebugTextSize);
  if (DebugFont == nullptr) return;
  SDL_Surface* surface = RenderWhite(DebugFont, true, text);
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
// every call makes a new font.
int KitCreateFont(const char* face, int size, int thickness, int type, int /*charSet*/,
                  int /*edge*/, int italic, int /*handle*/) {
  if (!KitCore.started) return -1;
  if (size <= 0) size = kDefaultSize;
  TTF_Font* font = face != nullptr ? OpenFontFile(face, size) : nullptr;
  if (face != nullptr && font == nullptr) KitReportLoadFailure("font", face);
  if (font == nullptr) font = OpenDefaultFace(size);
  if (font == nullptr) return -1;
  int style = TTF_STYLE_NORMAL;
  if (thickness >= kBoldFromThickness) style |= TTF_STYLE_BOLD;
  if (italic != 0) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font, style);
  Fonts.push_back({font, type != 0 && type != 1});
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
