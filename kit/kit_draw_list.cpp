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

#include <iterator>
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
SDL_Texture* Reference = nullptr;  // for the tests: takes every call in full as it comes

// ---- The kinds of call: how each draws and what it covers, described once. ----

// What a call may touch on the target.
enum class Reach {
  kWholeTarget,  // every pixel
  kItsPlace,     // its place and nothing else
  kPastItsPlace  // a turned image: its corners swing out of its place
};

void DrawClear(const Kit_Draw_Call& call) {
  SDL_SetRenderDrawBlendMode(KitCore.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(KitCore.renderer, call.colour.r, call.colour.g, call.colour.b, 255);
  SDL_RenderClear(KitCore.renderer);
}

void SetShapeColour(const Kit_Draw_Call& call) {
  SDL_SetRenderDrawBlendMode(KitCore.renderer, call.blend);
  SDL_SetRenderDrawColor(KitCore.renderer, call.colour.r, call.colour.g, call.colour.b,
                         call.colour.a);
}

void DrawFill(const Kit_Draw_Call& call) {
  SetShapeColour(call);
  SDL_RenderFillRect(KitCore.renderer, &call.place);
}

void DrawOutline(const Kit_Draw_Call& call) {
  SetShapeColour(call);
  SDL_RenderDrawRect(KitCore.renderer, &call.place);
}

void SetTextureColour(const Kit_Draw_Call& call) {
  SDL_SetTextureBlendMode(call.texture, call.blend);
  SDL_SetTextureAlphaMod(call.texture, call.colour.a);
  SDL_SetTextureColorMod(call.texture, call.colour.r, call.colour.g, call.colour.b);
}

void DrawCopy(const Kit_Draw_Call& call) {
  SetTextureColour(call);
  SDL_RenderCopy(KitCore.renderer, call.texture, nullptr, &call.place);
}

void DrawCopyTurned(const Kit_Draw_Call& call) {
  SetTextureColour(call);
  SDL_RenderCopyEx(KitCore.renderer, call.texture, nullptr, &call.place, call.angle, nullptr,
                   call.flip);
}

struct Draw_Kind {
  Kit_Draw_Call::Kind kind;  // the row's own kind, so that the order is checked
  Reach reach;
  void (*draw)(const Kit_Draw_Call& call);
};
constexpr Draw_Kind kDrawKinds[] = {
    {Kit_Draw_Call::kClear, Reach::kWholeTarget, DrawClear},
    {Kit_Draw_Call::kFill, Reach::kItsPlace, DrawFill},
    {Kit_Draw_Call::kOutline, Reach::kItsPlace, DrawOutline},
    {Kit_Draw_Call::kCopy, Reach::kItsPlace, DrawCopy},
    {Kit_Draw_Call::kCopyTurned, Reach::kPastItsPlace, DrawCopyTurned},
};

constexpr bool EveryKindHasItsRow() {
  if (std::size(kDrawKinds) != Kit_Draw_Call::kKinds) return false;
  for (size_t i = 0; i < std::size(kDrawKinds); ++i) {
    if (static_cast<size_t>(kDrawKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(EveryKindHasItsRow(), "kDrawKinds has one row per draw kind, in the enum's order");

const Draw_Kind& KindOf(const Kit_Draw_Call& call) { return kDrawKinds[call.kind]; }

void Execute(const Kit_Draw_Call& call) { KindOf(call).draw(call); }

// ---- The list ----

size_t CommonBeginning(const std::vector<Kit_Draw_Call>& a, const std::vector<Kit_Draw_Call>& b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t same = 0;
  while (same < shorter && a[same] == b[same]) ++same;
  return same;
}

bool MissesTarget(const Kit_Draw_Call& call) {
  const SDL_Rect& place = call.place;
  return KindOf(call).reach == Reach::kItsPlace &&
         (place.w <= 0 || place.h <= 0 || place.x >= kKitScreenWidth ||
          place.y >= kKitScreenHeight || place.x + place.w <= 0 || place.y + place.h <= 0);
}

// The pixels that calls [from, to) touch on the target, counted with their overlaps.
long PixelsCovered(size_t from, size_t to) {
  const SDL_Rect screen = {0, 0, kKitScreenWidth, kKitScreenHeight};
  long pixels = 0;
  for (size_t i = from; i < to && pixels < kScreenPixels; ++i) {
    SDL_Rect onScreen;
    if (KindOf(Calls[i]).reach == Reach::kWholeTarget) {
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

bool BeginsWithWholeClear() {
  return !Calls.empty() && KindOf(Calls[0]).reach == Reach::kWholeTarget;
}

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

void DrawOnReference(const Kit_Draw_Call& call) {
  SDL_SetRenderTarget(KitCore.renderer, Reference);
  Execute(call);
  SDL_SetRenderTarget(KitCore.renderer, KitCore.target);
}

}  // namespace

// Calls that cannot touch a pixel of the target are dropped as they come: most of the
// castle's squares lie off screen.
void KitQueueDrawCall(const Kit_Draw_Call& call) {
  if (Reference != nullptr) DrawOnReference(call);
  if (!MissesTarget(call)) Calls.push_back(call);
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
  if (!BeginsWithWholeClear() || CallsDrawn > 0) {
    // A picture that builds on the last one, or a frame that had to draw part of its calls
    // before a texture they name was freed (the list names it, and a later texture may take
    // its address): drawn as it came, and nothing of it kept.
    KitFlushDrawCalls();
    KitForgetLastFrame();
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

bool KitTargetHoldsPresentedPicture() { return CallsDrawn == 0; }

void KitDrawFrameSoFarOnto(SDL_Texture* copy) {
  CopyPicture(KitCore.target, copy);
  SDL_SetRenderTarget(KitCore.renderer, copy);
  ExecuteCalls(CallsDrawn, Calls.size());
  SDL_SetRenderTarget(KitCore.renderer, KitCore.target);
}

void KitDrawAlsoOnto(SDL_Texture* reference) {
  Reference = reference;
  if (Reference != nullptr) CopyPicture(KitCore.target, Reference);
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
  Reference = nullptr;
}
