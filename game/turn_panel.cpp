// The rounded frame of both panels, and the castle's turn panel.
#include "game/turn_panel.h"

#include "game/characters.h"
#include "kit/kit.h"

namespace {

// Every frame's right centre line, whatever its left edge.
constexpr int kFrameRight = 160;
constexpr int kCircleThickness = 1;

constexpr int kPanelLeft = 4;
constexpr int kPanelTop = 4;
constexpr int kPanelBottom = 34;
constexpr int kPanelOuterWidth = 8;
constexpr int kPanelInnerWidth = 4;
constexpr int kOuterGrey = 128;
constexpr int kInnerGrey = 200;
constexpr int kGroundGrey = 225;

// One pass: four bars of 2h pixels on the centre lines, then a circle on each corner.
void DrawFramePass(int left, int top, int bottom, int width, KitColour colour) {
  const int h = width / 2;
  KitFillBox(left - h, top, left + h, bottom, colour, kKitFilled);
  KitFillBox(left, top - h, kFrameRight, top + h, colour, kKitFilled);
  KitFillBox(kFrameRight - h, top, kFrameRight + h, bottom, colour, kKitFilled);
  KitFillBox(left, bottom - h, kFrameRight, bottom + h, colour, kKitFilled);
  // The right-hand circles sit one pixel left of the right bar's centre line.
  const int circleRight = kFrameRight - 1;
  KitFillCircle(left, top, h - 1, colour, kKitFilled, kCircleThickness);
  KitFillCircle(left, bottom, h - 1, colour, kKitFilled, kCircleThickness);
  KitFillCircle(circleRight, top, h - 1, colour, kKitFilled, kCircleThickness);
  KitFillCircle(circleRight, bottom, h - 1, colour, kKitFilled, kCircleThickness);
}

}  // namespace

void DrawRoundFrame(int left, int top, int bottom, int firstWidth, int secondWidth,
                    KitColour firstColour, KitColour secondColour) {
  DrawFramePass(left, top, bottom, firstWidth, firstColour);
  DrawFramePass(left, top, bottom, secondWidth, secondColour);
}

void DrawTurnPanel(int font) {
  DrawRoundFrame(kPanelLeft, kPanelTop, kPanelBottom, kPanelOuterWidth, kPanelInnerWidth,
                 KitPackColour(kOuterGrey, kOuterGrey, kOuterGrey),
                 KitPackColour(kInnerGrey, kInnerGrey, kInnerGrey));
  KitFillBox(kPanelLeft, kPanelTop, kFrameRight, kPanelBottom,
             KitPackColour(kGroundGrey, kGroundGrey, kGroundGrey), kKitFilled);
  KitDrawTextFormatted(kPanelLeft, kPanelTop, KitPackColour(0, 0, 0), font, "ターン%5ld",
                       static_cast<long>(Player.turns));
}
