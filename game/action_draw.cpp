/*
 * Draws one frame of the action mini-game from the shared state in action_setup, back to front:
 * wallpaper, ninja, each object group, bombs with their blasts, platforms, then the status panel
 * and texts. Later layers cover earlier ones, so platforms hide objects behind them. Only x is
 * shifted by ScrollX, since the world scrolls sideways only; every y is the world y as it stands.
 */
#include "game/action_draw.h"

#include "game/action_items.h"
#include "game/action_setup.h"
#include "game/handles.h"
#include "game/turn_panel.h"
#include "kit/kit.h"

namespace {

// The ninja is drawn larger than every object and the panel icon at natural size.
constexpr double kPlayerScale = 2.0;
constexpr double kObjectScale = 1.5;
constexpr double kIconScale = 1.0;
constexpr int kLineThickness = 1;
constexpr int kLowTimeSeconds = 10;  // the time turns yellow below this

// The status panel in the top-left corner.
constexpr int kPanelLeft = 8;
constexpr int kPanelTop = 12;
constexpr int kPanelRight = 160;
constexpr int kPanelBottom = 46;
constexpr int kPanelOuterWidth = 6;
constexpr int kPanelInnerWidth = 3;

// Screen x of a world x; truncated toward zero after the scroll is taken off.
int ScreenX(double worldX) { return static_cast<int>(worldX - ScrollX); }

// Every picture is drawn with no rotation and with its transparent colour left out.
void DrawScaled(double worldX, double worldY, double scale, int image) {
  KitDrawImageScaled(ScreenX(worldX), static_cast<int>(worldY), scale, 0.0, image, kKitTransparent,
                     0);
}

// The group is walked through all `count` slots, and inactive slots are skipped rather than drawn.
void DrawGroup(const Action_Object* group, int count, int image) {
  for (int i = 0; i < count; ++i) {
    if (group[i].Active) DrawScaled(group[i].X, group[i].Y, kObjectScale, image);
  }
}

// A landed bomb shows its blast, a black disc, over its picture.
void DrawBombs() {
  for (const Action_Object& bomb : Bombs) {
    if (!bomb.Active) continue;
    DrawScaled(bomb.X, bomb.Y, kObjectScale, BombImage);
    // A zero VY marks a bomb that has landed, and its R then grows as the blast. For example, a
    // radius of 5 at landing grows by 2 a frame, and the bomb leaves once it passes 80.
    if (bomb.VY == 0.0) {
      KitFillCircle(ScreenX(bomb.X), static_cast<int>(bomb.Y), static_cast<int>(bomb.R),
                    KitPackColour(0, 0, 0), kKitFilled, kLineThickness);
    }
  }
}

void DrawBlocks(const Action_Block* blocks) {
  // Every slot is visited, because layouts fill only some of them and leave the rest inactive.
  for (int i = 0; i < kBlockSlots; ++i) {
    const Action_Block& block = blocks[i];
    if (!block.Active) continue;
    // A platform spans X ± HalfW by Y ± HalfH. For example, X 320, HalfW 100 and ScrollX 50 give
    // screen x 170 to 370.
    KitFillBox(ScreenX(block.X - block.HalfW), static_cast<int>(block.Y - block.HalfH),
               ScreenX(block.X + block.HalfW), static_cast<int>(block.Y + block.HalfH),
               KitPackColour(0, 0, 0), kKitFilled);
  }
}

void DrawStatusPanel() {
  KitFillBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, KitPackColour(248, 238, 228),
             kKitFilled);
  DrawRoundFrame(kPanelLeft, kPanelTop, kPanelBottom, kPanelOuterWidth, kPanelInnerWidth,
                 KitPackColour(128, 128, 128), KitPackColour(200, 200, 200));
  KitDrawImageScaled(26, 30, kIconScale, 0.0, SushiImage, kKitTransparent, 0);
  // The count is shown against a fixed 5 written into the text.
  KitDrawTextFormatted(40, 15, KitPackColour(0, 0, 255), Fonts[kFontPanel], "寿司 %d/5",
                       SushiCount);
}

// No negative count is ever shown: once the time is up the text is a fixed red zero.
void DrawTimeLeft() {
  const int secondsLeft = ActionTimeLeft();
  if (secondsLeft <= 0) {
    KitDrawTextFormatted(400, 30, KitPackColour(255, 0, 0), Fonts[kFontPanel], "残りタイム　0");
    return;
  }
  const KitColour colour =
      (secondsLeft < kLowTimeSeconds) ? KitPackColour(255, 255, 0) : KitPackColour(0, 0, 255);
  KitDrawTextFormatted(400, 30, colour, Fonts[kFontPanel], "残りタイム　%d", secondsLeft);
}

}  // namespace

void DrawAction() {
  // The wallpaper is placed at -ScrollX, so it moves with the world.
  KitDrawImage(static_cast<int>(-ScrollX), 0, ActionWallpaperImage, kKitTransparent);
  // Any facing other than right shows the left picture.
  const int playerImage = (ActionPlayer.Facing == kActionFacingRight)
                              ? ActionPlayerImages[kActionPlayerImageRight]
                              : ActionPlayerImages[kActionPlayerImageLeft];
  DrawScaled(ActionPlayer.X, ActionPlayer.Y, kPlayerScale, playerImage);

  DrawGroup(Sushi, kSushiSlots, SushiImage);
  DrawGroup(TimeItems, kTimeItemSlots, TimeItemImage);
  DrawGroup(Shuriken, kShurikenSlots, ShurikenImage);
  DrawGroup(Kunai, kKunaiSlots, KunaiImage);
  DrawBombs();

  DrawBlocks(FixedBlocks);
  DrawBlocks(MovingBlocks);

  DrawStatusPanel();
  DrawTimeLeft();
  // The banner shows only when the count equals the goal exactly, so a count that jumps past it
  // shows none.
  if (SushiCount == kSushiGoal) {
    KitDrawTextFormatted(250, 200, KitPackColour(255, 0, 0), Fonts[kFontBanner], "討伐！！");
  }
}
