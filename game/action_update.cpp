#include "game/action_update.h"

#include "game/action_items.h"
#include "game/input.h"
#include "kit/kit.h"

namespace {

constexpr double kRunSpeed = 8.0;
constexpr double kJumpSpeed = -20.0;
constexpr double kGravity = 1.0;
constexpr double kLandingGap = 5.0;  // the ninja stands a little into the platform
constexpr double kDropSpeed = 10.0;  // speed and distance of a drop through
constexpr double kViewHalfWidth = 320.0;
constexpr double kMaxScrollX = 680.0;

// Each moving slot slides along one axis and turns once it has passed a bound.
constexpr double kSlideSpeed = 3.0;
constexpr double kSlide0Min = 220.0, kSlide0Max = 420.0;
constexpr double kSlide1Min = 100.0, kSlide1Max = 300.0;
constexpr double kSlide2Min = 900.0, kSlide2Max = 1100.0;
constexpr double kWideMin = 100.0, kWideMax = 400.0;
constexpr int kWideSpeedDraw = 3;  // the wide platform turns at 1 to 4 a frame

bool Held(int slot) { return CheckStatePad(slot) != 0; }

void Slide(double& position, double& speed, double low, double high) {
  position += speed;
  if (position > high) {
    speed = -kSlideSpeed;
  } else if (position < low) {
    speed = kSlideSpeed;
  }
}

void SlideWide(Action_Block& block) {
  block.Y += block.VY;
  if (block.Y > kWideMax) {
    block.VY = -1 - KitRandom(kWideSpeedDraw);
  } else if (block.Y < kWideMin) {
    block.VY = 1 + KitRandom(kWideSpeedDraw);
  }
}

// Lands the ninja on the block if he is falling into its band; with Down held he
// drops on through at once, and a later block may catch him in the same frame.
void LandOn(const Action_Block& block) {
  Action_Player& player = ActionPlayer;
  if (player.VY <= 0.0 || !BlockBandHolds(block, player.X, player.Y + player.R)) return;
  player.Airborne = false;
  player.VY = 0.0;
  player.Y = block.Y - player.R - kLandingGap;
  if (Held(PadConfig.Down)) {
    player.VY = kDropSpeed;
    player.Y += kDropSpeed;
  }
}

}  // namespace

void UpdateAction() {
  ++ActionTime;
  StepActionPlayer();
  UpdateActionObjects();
  LandActionPlayer();
  MoveMovingBlocks();
  ScrollActionView();
  CheckActionEnd();
}

void StepActionPlayer() {
  Action_Player& player = ActionPlayer;
  player.VX = 0.0;
  if (Held(PadConfig.Right)) {
    player.VX = kRunSpeed;
    player.Facing = kActionFacingRight;
  }
  if (Held(PadConfig.Left)) {
    player.VX = -kRunSpeed;
    player.Facing = kActionFacingLeft;
  }
  if (Held(PadConfig.Z) && !player.Airborne) player.VY = kJumpSpeed;

  player.VY += kGravity;
  player.X += player.VX;
  player.Y += player.VY;
  player.Airborne = true;

  if (player.X > kActionWorldWidth) {
    player.X = kActionWorldWidth;
  } else if (player.X < 0.0) {
    player.X = 0.0;
  }
  if (player.Y + player.R > kActionGroundY) {
    player.Y = kActionGroundY - player.R;
    player.VY = 0.0;
    player.Airborne = false;
  }
}

void LandActionPlayer() {
  for (const Action_Block& block : FixedBlocks) LandOn(block);
  for (const Action_Block& block : MovingBlocks) LandOn(block);
}

void MoveMovingBlocks() {
  Slide(MovingBlocks[0].X, MovingBlocks[0].VX, kSlide0Min, kSlide0Max);
  Slide(MovingBlocks[1].Y, MovingBlocks[1].VY, kSlide1Min, kSlide1Max);
  Slide(MovingBlocks[2].X, MovingBlocks[2].VX, kSlide2Min, kSlide2Max);
  SlideWide(MovingBlocks[3]);
}

void ScrollActionView() {
  ScrollX = ActionPlayer.X - kViewHalfWidth;
  if (ScrollX > kMaxScrollX) {
    ScrollX = kMaxScrollX;
  } else if (ScrollX < 0.0) {
    ScrollX = 0.0;
  }
}

bool BlockBandHolds(const Action_Block& block, double x, double bottom) {
  if (!block.Active) return false;
  const float pointX = static_cast<float>(x);
  const float edge = static_cast<float>(bottom);
  const float centreX = static_cast<float>(block.X);
  const float halfW = static_cast<float>(block.HalfW);
  const float centreY = static_cast<float>(block.Y);
  const float halfH = static_cast<float>(block.HalfH);
  const float left = centreX - halfW;
  const float right = centreX + halfW;
  const float top = centreY - halfH;
  const float base = centreY + halfH;
  return left <= pointX && pointX <= right && top <= edge && edge <= base;
}
