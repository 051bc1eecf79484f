// The draw list against drawing in full: seeded runs of frames, each a small edit of the last,
// are drawn through the kit and presented, while a second picture takes every call in full as
// it comes. Whatever the list compares, skips or puts back from its snapshot, each presented
// picture must equal the second one pixel for pixel. The edits change every setting a call is
// drawn with, one at a time, so that a comparison blind to any of them shows a stale picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerRun = 160;
constexpr int kImageSide = 24;
// More distinct lines than the text cache keeps: drawn in one frame, they make it let go of
// textures that the frame's calls still name.
constexpr int kLinesThatFloodTheCache = 300;

enum class Op_Kind { kClearArea, kBox, kCircle, kImage, kStretched, kScaled, kText, kBackground };
constexpr int kOpKinds = 7;  // the background comes first, as in the game's frames

// One drawing of a frame with the settings it is drawn with.
struct Op {
  Op_Kind kind = Op_Kind::kBox;
  int mode = kKitBlendOpaque;
  int parameter = 255;
  std::array<int, 3> tint = {255, 255, 255};
  std::array<int, 3> colour = {0, 0, 0};
  int x = 0, y = 0, w = 1, h = 1;  // w is a circle's radius
  int image = 0;                   // index into the images
  bool transparent = false;
  bool filled = true;
  bool mirror = false;
  int angle = 0;  // degrees
  int scale = 1;
  int text = 0;  // which line
};

struct Frame {
  bool cleared = true;  // begins by clearing the whole target
  std::array<int, 3> clearColour = {20, 30, 40};
  std::vector<Op> ops;
  int fade = 0;      // a full-screen box over everything, this opaque; 0 for none
  int floodAt = -1;  // the text cache is flooded before this drawing; -1 for none
};

// The seeded choices of a run.
struct Dice {
  std::mt19937 engine;
  int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(engine); }
  int Between(int low, int high) { return low + Random(high - low + 1); }
};

constexpr unsigned KindBit(Op_Kind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr unsigned kAreaKinds = KindBit(Op_Kind::kClearArea) | KindBit(Op_Kind::kBox) |
                                KindBit(Op_Kind::kCircle) | KindBit(Op_Kind::kStretched);
constexpr unsigned kImageKinds =
    KindBit(Op_Kind::kImage) | KindBit(Op_Kind::kStretched) | KindBit(Op_Kind::kScaled);
constexpr unsigned kColouredKinds = KindBit(Op_Kind::kClearArea) | KindBit(Op_Kind::kBox) |
                                    KindBit(Op_Kind::kCircle) | KindBit(Op_Kind::kText);
constexpr unsigned kBlendedKinds = (kColouredKinds | kImageKinds) & ~KindBit(Op_Kind::kClearArea);
constexpr unsigned kPlacedKinds = kAreaKinds | kImageKinds | KindBit(Op_Kind::kText);

// A setting of a drawing that an edit changes, and the kinds of drawing it applies to.
struct Setting {
  const char* name;
  unsigned kinds;
  void (*edit)(Op& op, Dice& dice);
};

int Step(Dice& dice) { return dice.Between(1, 40) * (dice.Random(2) == 0 ? 1 : -1); }
int Resized(int side, Dice& dice) {
  return side > 1 && dice.Random(2) == 0 ? side - 1 : side + dice.Between(1, 20);
}

const Setting kSettings[] = {
    {"x", kPlacedKinds, [](Op& op, Dice& dice) { op.x += Step(dice); }},
    {"y", kPlacedKinds, [](Op& op, Dice& dice) { op.y += Step(dice); }},
    {"width or radius", kAreaKinds, [](Op& op, Dice& dice) { op.w = Resized(op.w, dice); }},
    {"height or thickness", kAreaKinds, [](Op& op, Dice& dice) { op.h = Resized(op.h, dice); }},
    {"colour", kColouredKinds,
     [](Op& op, Dice& dice) { op.colour[dice.Random(3)] ^= dice.Between(1, 255); }},
    {"tint", kBlendedKinds,
     [](Op& op, Dice& dice) { op.tint[dice.Random(3)] ^= dice.Between(1, 255); }},
    {"blend mode", kBlendedKinds,
     [](Op& op, Dice& dice) { op.mode = (op.mode + dice.Between(1, 2)) % 3; }},
    {"blend parameter", kBlendedKinds,
     [](Op& op, Dice& dice) { op.parameter = (op.parameter + dice.Between(1, 255)) % 256; }},
    {"image", kImageKinds,
     [](Op& op, Dice& dice) {
       // Mostly between the two opaque images: the texture alone changes.
       op.image = dice.Random(3) == 0 ? (op.image + 1) % 3 : 1 - op.image % 2;
     }},
    {"transparency", kImageKinds, [](Op& op, Dice&) { op.transparent = !op.transparent; }},
    {"fill", KindBit(Op_Kind::kBox) | KindBit(Op_Kind::kCircle),
     [](Op& op, Dice&) { op.filled = !op.filled; }},
    {"angle", KindBit(Op_Kind::kScaled),
     [](Op& op, Dice& dice) { op.angle = (op.angle + dice.Between(1, 359)) % 360; }},
    {"scale", KindBit(Op_Kind::kScaled), [](Op& op, Dice&) { op.scale = op.scale % 3 + 1; }},
    {"mirror", KindBit(Op_Kind::kScaled), [](Op& op, Dice&) { op.mirror = !op.mirror; }},
    {"text", KindBit(Op_Kind::kText),
     [](Op& op, Dice& dice) { op.text = (op.text + dice.Between(1, 19)) % 20; }},
};

class KitDrawList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetColourKey(255, 0, 255);
    // Two opaque images of one size (a texture swap keeps the place) and one with see-through
    // pixels, which has an opaque twin.
    for (const char* name : {"graph/a.bmp", "graph/b.bmp", "graph/keyed.bmp"}) {
      const int seed = static_cast<int>(images_.size());
      folder_.WriteFile(name, BmpFile(kImageSide, kImageSide, [seed](int x, int y) {
                          if (seed == 2 && (x + y) % 5 == 0) return Rgb{255, 0, 255};
                          return Rgb{40 + 8 * x, 60 * seed + 5 * y, 200 - 7 * x + seed * 20};
                        }));
      images_.push_back(KitLoadImage(name, 0));
      ASSERT_GT(images_.back(), 0) << name;
    }
    folder_.WriteFile("graph/background.bmp", BmpFile(kWidth, kHeight, [](int x, int y) {
                        return Rgb{x * 255 / kWidth, y * 255 / kHeight, 90};
                      }));
    background_ = KitLoadImage("graph/background.bmp", 0);
    ASSERT_GT(background_, 0);
    font_ = KitCreateFont(nullptr, 16, 5, kKitFontAntialiased, -1, -1, 0, -1);
    ASSERT_GT(font_, 0);
    ASSERT_TRUE(KitTestStartReference());
  }

  int Random(int below) { return dice_.Random(below); }
  int Between(int low, int high) { return dice_.Between(low, high); }
  std::array<int, 3> RandomColour() { return {Random(256), Random(256), Random(256)}; }

  Op RandomOp() {
    Op op;
    op.kind = static_cast<Op_Kind>(Random(kOpKinds));
    op.mode = Random(3);
    op.parameter = Random(256);
    op.tint = Random(2) == 0 ? std::array<int, 3>{255, 255, 255} : RandomColour();
    op.colour = RandomColour();
    op.x = Between(-30, kWidth);
    op.y = Between(-30, kHeight);
    op.w = Between(1, 120);
    op.h = Between(1, 120);
    op.image = Random(3);
    op.transparent = Random(2) == 0;
    op.filled = Random(2) == 0;
    op.mirror = Random(2) == 0;
    op.angle = Random(4) == 0 ? 0 : Random(360);
    op.scale = Between(1, 3);
    op.text = Random(20);
    return op;
  }

  // A frame as the game draws one: a picture over the whole target, then drawings.
  Frame FirstFrame() {
    Frame frame;
    Op background;
    background.kind = Op_Kind::kBackground;
    frame.ops.push_back(background);
    for (int i = 0; i < 24; ++i) frame.ops.push_back(RandomOp());
    return frame;
  }

  // Changes one setting of one drawing, among those its kind is drawn with; returns which.
  std::string EditOneSetting(Op& op) {
    std::vector<const Setting*> settings;
    for (const Setting& setting : kSettings) {
      if ((setting.kinds & KindBit(op.kind)) != 0) settings.push_back(&setting);
    }
    if (settings.empty()) return "nothing";
    const Setting& setting =
        *settings[static_cast<size_t>(Random(static_cast<int>(settings.size())))];
    setting.edit(op, dice_);
    return setting.name;
  }

  // The next frame: the last with one small edit.
  std::string Edit(Frame& frame) {
    std::vector<Op>& ops = frame.ops;
    const int at = Random(static_cast<int>(ops.size()));
    switch (Random(20)) {
      case 0:
        ops.insert(ops.begin() + at, RandomOp());
        return "drawing added at " + std::to_string(at);
      case 1:
        if (ops.size() > 1) ops.erase(ops.begin() + at);
        return "drawing removed at " + std::to_string(at);
      case 2:
        frame.cleared = !frame.cleared;
        return frame.cleared ? "the frame clears again" : "the frame does not clear";
      case 3:
        frame.clearColour = RandomColour();
        return "clear colour";
      case 4:
        frame.fade = frame.fade == 0 ? Between(1, 255) : (frame.fade + Between(0, 40)) % 256;
        return "fade " + std::to_string(frame.fade);
      case 5:
        frame.floodAt = at;
        return "the text cache lets go of textures at drawing " + std::to_string(at);
      case 6:
        return "the same frame";
      default: {
        // Mostly near the end: long common beginnings, kept in the snapshot.
        const int late = Random(2) == 0 ? at : static_cast<int>(ops.size()) - 1 - Random(3);
        Op& op = ops[static_cast<size_t>(std::max(late, 1))];
        const std::string what = EditOneSetting(op);
        return what + " of drawing " + std::to_string(std::max(late, 1));
      }
    }
  }

  void Draw(const Op& op) {
    KitSetBlend(op.mode, op.parameter);
    KitSetTint(op.tint[0], op.tint[1], op.tint[2]);
    const KitColour colour = KitPackColour(op.colour[0], op.colour[1], op.colour[2]);
    const int image = images_[static_cast<size_t>(op.image)];
    const int transparent = op.transparent ? kKitTransparent : kKitSolid;
    switch (op.kind) {
      case Op_Kind::kClearArea: {
        KitSetClearColour(op.colour[0], op.colour[1], op.colour[2]);
        const int area[4] = {op.x, op.y, op.x + op.w, op.y + op.h};
        KitClearTarget(area);
        break;
      }
      case Op_Kind::kBox:
        KitFillBox(op.x, op.y, op.x + op.w, op.y + op.h, colour, op.filled ? kKitFilled : 0);
        break;
      case Op_Kind::kCircle:
        KitFillCircle(op.x, op.y, op.w % 40, colour, op.filled ? kKitFilled : 0, op.h % 5);
        break;
      case Op_Kind::kImage:
        KitDrawImage(op.x, op.y, image, transparent);
        break;
      case Op_Kind::kStretched:
        KitDrawImageStretched(op.x, op.y, op.x + op.w, op.y + op.h, image, transparent);
        break;
      case Op_Kind::kScaled:
        KitDrawImageScaled(op.x, op.y, op.scale * 0.75, op.angle * 3.14159265358979 / 180, image,
                           transparent, op.mirror ? 1 : 0);
        break;
      case Op_Kind::kText:
        KitDrawTextFormatted(op.x, op.y, colour, font_, "line %d 王", op.text);
        break;
      case Op_Kind::kBackground:
        KitDrawImage(0, 0, background_, transparent);
        break;
    }
  }

  // Off the target, so that only the cache sees them.
  void FloodTheTextCache() {
    for (int i = 0; i < kLinesThatFloodTheCache; ++i) {
      KitDrawTextFormatted(kWidth, kHeight, KitPackColour(255, 255, 255), font_, "flood %d", i);
    }
  }

  void Present(const Frame& frame) {
    if (frame.cleared) {
      KitSetClearColour(frame.clearColour[0], frame.clearColour[1], frame.clearColour[2]);
      KitClearTarget(nullptr);
    }
    for (size_t i = 0; i < frame.ops.size(); ++i) {
      if (static_cast<int>(i) == frame.floodAt) FloodTheTextCache();
      Draw(frame.ops[i]);
    }
    if (frame.fade > 0) {
      KitSetBlend(kKitBlendAlpha, frame.fade);
      KitSetTint(255, 255, 255);
      KitFillBox(0, 0, kWidth, kHeight, KitPackColour(0, 0, 0), kKitFilled);
    }
    KitSetBlend(kKitBlendOpaque, 255);
    KitPresentFrame();
  }

  // "" when the presented picture and the one drawn in full agree; otherwise the first pixel
  // where they differ.
  static std::string Difference() {
    KitTestPixelDifference difference;
    if (!KitTestCompareWithReference(&difference)) return "no pictures to compare";
    if (!difference.found) return "";
    char text[96];
    std::snprintf(text, sizeof text, "at %d, %d presented %06X, drawn in full %06X", difference.x,
                  difference.y, difference.presented, difference.reference);
    return text;
  }

  void RunFrom(unsigned seed) {
    dice_.engine.seed(seed);
    Frame frame = FirstFrame();
    std::string edit = "first frame";
    for (int i = 0; i < kFramesPerRun; ++i) {
      Present(frame);
      const std::string difference = Difference();
      ASSERT_EQ(difference, "") << "seed " << seed << ", frame " << i << ": " << edit;
      frame.floodAt = -1;  // the lines drawn before it come back in the next frame
      edit = Edit(frame);
    }
  }

  TempDataDir folder_;
  HeadlessKit kit_;
  std::vector<int> images_;
  int background_ = 0;
  int font_ = 0;
  Dice dice_;
};

TEST_F(KitDrawList, EveryPresentedPictureEqualsTheFrameDrawnInFull) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    RunFrom(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
