// The frame's drawing, held back until the present. Every draw call of a frame is recorded
// with every setting it depends on; at the present the list is compared with the last
// frame's, and only what differs is drawn:
//   - the same list as the last frame: nothing is drawn and nothing presented (most castle
//     frames: nothing moves between turns);
//   - a list that begins like the last one (the castle under a fade, the map under moving
//     figures): the picture after the common beginning is kept in a second texture, put
//     back, and only the rest is drawn.
// Both hold only for frames that begin by clearing the whole target, since only then is the
// picture a function of the list alone; any other frame is drawn in full and forgets the past.
#include <SDL.h>

#include <vector>

#include "kit/kit_internal.h"

namespace {

// A common beginning is worth keeping in the snapshot when its calls cover at least a
// screen's worth of pixels: putting the snapshot back costs about one full-screen copy.
constexpr long kScreenPixels = static_cast<long>(kKitScreenWidth) * kKitScreenHeight;

std::vector<Kit_Draw_Call> Calls;      // this frame's, in order
size_t CallsDrawn = 0;                 // how many of them have reached the target already
std::vector<Kit_Draw_Call> LastCalls;  // the list whose picture the target holds, if known
SDL_Texture* Snapshot = nullptr;       // the target after the first SnapshotLength of LastCalls
size_t SnapshotLength = 0;

bool SameCall(const Kit_Draw_Call& a, const Kit_Draw_Call& b) {
  return a.kind == b.kind && a.blend == b.blend && a.colour.r == b.colour.r &&
         a.colour.g == b.colour.g && a.colour.b == b.colour.b && a.colour.a == b.colour.a &&
         a.place.x == b.place.x && a.place.y == b.place.y && a.place.w == b.place.w &&
         a.place.h == b.place.h && a.texture == b.texture && a.angle == b.angle && a.flip == b.flip;
}

size_t CommonBeginning(const std::vector<Kit_Draw_Call>& a, const std::vector<Kit_Draw_Call>& b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t same = 0;
  while (same < shorter && SameCall(a[same], b[same])) ++same;
  return same;
}

void Execute(const Kit_Draw_Call& call) {
  SDL_Renderer* renderer = KitCore.renderer;
  const SDL_Colour& colour = call.colour;
  switch (call.kind) {
    case Kit_Draw_Call::kClear:
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
      SDL_RenderClear(renderer);
      break;
    case Kit_Draw_Call::kFill:
    case Kit_Draw_Call::kOutline:
      SDL_SetRenderDrawBlendMode(renderer, call.blend);
      SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
      if (call.kind == Kit_Draw_Call::kFill) {
        SDL_RenderFillRect(renderer, &call.place);
      } else {
        SDL_RenderDrawRect(renderer, &call.place);
      }
      break;
    case Kit_Draw_Call::kCopy:
    case Kit_Draw_Call::kCopyTurned:
      SDL_SetTextureBlendMode(call.texture, call.blend);
      SDL_SetTextureAlphaMod(call.texture, colour.a);
      SDL_SetTextureColorMod(call.texture, colour.r, colour.g, colour.b);
      if (call.kind == Kit_Draw_Call::kCopy) {
        SDL_RenderCopy(renderer, call.texture, nullptr, &call.place);
      } else {
        SDL_RenderCopyEx(renderer, call.texture, nullptr, &call.place, call.angle, nullptr,
                         call.flip);
      }
      break;
  }
}

// The pixels that calls [from, to) touch on the target, counted with their overlaps.
long PixelsCovered(size_t from, size_t to) {
  const SDL_Rect screen = {0, 0, kKitScreenWidth, kKitScreenHeight};
  long pixels = 0;
  for (size_t i = from; i < to && pixels < kScreenPixels; ++i) {
    SDL_Rect onScreen;
    if (Calls[i].kind == Kit_Draw_Call::kClear) {
      pixels += kScreenPixels;
    } else if (SDL_IntersectRect(&Calls[i].place, &screen, &onScreen)) {
      pixels += static_cast<long>(onScreen.w) * onScreen.h;
    }
  }
  return pixels;
}

void ExecuteCalls(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) Execute(Calls[i]);
}

// Copies a whole 640 x 480 texture onto another, pixel for pixel.
void CopyPicture(SDL_Texture* from, SDL_Texture* to) {
  SDL_SetRenderTarget(KitCore.renderer, to);
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(from, 255);
  SDL_SetTextureColorMod(from, 255, 255, 255);
  SDL_RenderCopy(KitCore.renderer, from, nullptr, nullptr);
  SDL_SetRenderTarget(KitCore.renderer, KitCore.target);
}

bool TakeSnapshot() {
  if (Snapshot == nullptr) {
    Snapshot = SDL_CreateTexture(KitCore.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                 kKitScreenWidth, kKitScreenHeight);
  }
  if (Snapshot == nullptr) return false;
  CopyPicture(KitCore.target, Snapshot);
  return true;
}

bool BeginsWithWholeClear() { return !Calls.empty() && Calls[0].kind == Kit_Draw_Call::kClear; }

// Draws what differs from the last frame, given how many calls both begin with, keeping a
// snapshot of a long common beginning.
void DrawChangedPart(size_t common) {
  size_t start = 0;
  if (SnapshotLength > 0 && SnapshotLength <= common) {
    CopyPicture(Snapshot, KitCore.target);
    start = SnapshotLength;
  } else {
    SnapshotLength = 0;
  }
  if (common > start && PixelsCovered(start, common) >= kScreenPixels) {
    ExecuteCalls(start, common);
    start = common;
    SnapshotLength = TakeSnapshot() ? common : 0;
  }
  ExecuteCalls(start, Calls.size());
}

}  // namespace

// Calls that cannot touch a pixel of the target are dropped as they come: most of the
// castle's squares lie off screen. A turned image may reach past its place, so it stays.
void KitQueueDrawCall(const Kit_Draw_Call& call) {
  const SDL_Rect& place = call.place;
  const bool offTarget =
      call.kind != Kit_Draw_Call::kClear && call.kind != Kit_Draw_Call::kCopyTurned &&
      (place.w <= 0 || place.h <= 0 || place.x >= kKitScreenWidth || place.y >= kKitScreenHeight ||
       place.x + place.w <= 0 || place.y + place.h <= 0);
  if (!offTarget) Calls.push_back(call);
}

void KitFlushDrawCalls() {
  ExecuteCalls(CallsDrawn, Calls.size());
  CallsDrawn = Calls.size();
}

void KitForgetTexture(SDL_Texture* /*texture*/) {
  KitFlushDrawCalls();   // calls that use it are drawn while it lives
  KitForgetLastFrame();  // and no later list may match one that named it
}

bool KitDrawFrameCalls() {
  bool changed = true;
  if (!BeginsWithWholeClear()) {
    KitFlushDrawCalls();
    KitForgetLastFrame();
  } else if (CallsDrawn > 0) {
    KitFlushDrawCalls();  // the list was drawn as it came: no snapshot of it
    SnapshotLength = 0;
    LastCalls.swap(Calls);
  } else {
    const size_t common = CommonBeginning(Calls, LastCalls);  // 0 when the last is forgotten
    if (common == Calls.size() && common == LastCalls.size()) {
      changed = false;
    } else {
      DrawChangedPart(common);
      LastCalls.swap(Calls);
    }
  }
  Calls.clear();
  CallsDrawn = 0;
  return changed;
}

void KitForgetLastFrame() {
  LastCalls.clear();
  SnapshotLength = 0;
}

void KitStopDrawCalls() {
  Calls.clear();
  CallsDrawn = 0;
  KitForgetLastFrame();
  if (Snapshot != nullptr) SDL_DestroyTexture(Snapshot);
  Snapshot = nullptr;
}
