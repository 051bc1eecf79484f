#include "game/action_items.h"

#include "game/action_update.h"
#include "game/handles.h"
#include "kit/kit.h"

namespace {

// Spawn periods in frames of ActionTime.
constexpr int kSushiPeriod = 60;
constexpr int kTimeItemPeriod = 180;
constexpr int kDartPeriod = 60;  // shuriken and kunai darts alike
constexpr int kBombPeriod = 120;

constexpr int kSushiLifeStep = 180;  // a sushi leaves when its slot's counter reaches a multiple

// What a hit does to ActionTime: a time item gives five seconds back, a dart costs
// three and a bomb five.
constexpr int kTimeItemBonus = -300;
constexpr int kDartPenalty = 180;
constexpr int kBombPenalty = 300;

constexpr int kSpawnHeightDraw = 470;  // sushi and darts appear at y 0 to 470
constexpr int kSpawnWidthDraw = 1320;  // sushi and time items at x 0 to 1320
constexpr int kBombWidthDraw = 640;    // bombs fall only over the first screen
constexpr double kTimeItemMinSpeed = 3.0;
constexpr int kTimeItemSpeedDraw = 5;
constexpr double kDartMinSpeed = 3.0;
constexpr int kDartSpeedDraw = 3;
constexpr double kTimeItemFloor = 480.0;  // a time item below it is gone
constexpr double kBombSpeed = 3.0;
constexpr double kBombRadius = 5.0;
constexpr double kBlastGrowth = 2.0;
constexpr double kBlastMaxRadius = 80.0;

bool IsSpawnFrame(int period) { return ActionTime % period == 0; }

// The first free slot of a group, or nullptr when all are in play.
Action_Object* FreeSlot(Action_Object* group, int count) {
  for (int i = 0; i < count; ++i) {
    if (!group[i].Active) return &group[i];
  }
  return nullptr;
}

void Move(Action_Object& object) {
  object.X += object.VX;
  object.Y += object.VY;
}

// Takes a touching object out of play, plays its sound and applies its effect.
// Returns whether it hit.
bool TakeHit(Action_Object& object, int sound) {
  if (!ObjectHitsPlayer(object)) return false;
  KitPlaySound(sound, kKitPlayBackground, kKitFromStart);
  object.Active = false;
  return true;
}

void StepSushi(int slot) {
  Action_Object& sushi = Sushi[slot];
  ++SushiLife[slot];
  Move(sushi);
  if (SushiLife[slot] % kSushiLifeStep == 0) sushi.Active = false;
  if (TakeHit(sushi, ItemSound)) ++SushiCount;
}

void SpawnSushi() {
  Action_Object* sushi = FreeSlot(Sushi, kSushiSlots);
  if (sushi == nullptr) return;
  sushi->Active = true;
  sushi->X = KitRandom(kSpawnWidthDraw);
  sushi->Y = KitRandom(kSpawnHeightDraw);
  sushi->VX = 0.0;
  sushi->VY = 0.0;
}

void StepTimeItem(Action_Object& item) {
  item.Y += item.VY;
  item.X += item.VX;
  if (item.Y > kTimeItemFloor) item.Active = false;
  if (TakeHit(item, ItemSound)) ActionTime += kTimeItemBonus;
}

void SpawnTimeItem() {
  Action_Object* item = FreeSlot(TimeItems, kTimeItemSlots);
  if (item == nullptr) return;
  item->Active = true;
  item->X = KitRandom(kSpawnWidthDraw);
  item->Y = 0.0;
  item->VX = 0.0;
  item->VY = kTimeItemMinSpeed + KitRandom(kTimeItemSpeedDraw);
}

// Shuriken and kunai darts fly alike, in opposite directions.
void StepDart(Action_Object& dart) {
  Move(dart);
  if (dart.X > kActionWorldWidth || dart.X < 0.0) dart.Active = false;
  if (TakeHit(dart, SoundEffects[kSoundKill])) ActionTime += kDartPenalty;
}

// A dart enters at the world's edge x `edge` and flies in the direction `sign`.
void SpawnDart(Action_Object* group, int count, double edge, double sign) {
  Action_Object* dart = FreeSlot(group, count);
  if (dart == nullptr) return;
  dart->Active = true;
  dart->X = edge;
  dart->Y = KitRandom(kSpawnHeightDraw);
  dart->VX = sign * (kDartMinSpeed + KitRandom(kDartSpeedDraw));
  dart->VY = 0.0;
}

// A falling bomb stops on the first platform whose band holds its bottom edge.
void LandBomb(Action_Object& bomb, const Action_Block& block) {
  if (bomb.VY <= 0.0 || !BlockBandHolds(block, bomb.X, bomb.Y + bomb.R)) return;
  bomb.VY = 0.0;
  bomb.Y = block.Y - block.HalfH - bomb.R;
}

void StepBomb(Action_Object& bomb) {
  Move(bomb);
  if (bomb.Y > kActionGroundY) bomb.VY = 0.0;  // stops a pixel into the ground
  for (const Action_Block& block : FixedBlocks) LandBomb(bomb, block);
  for (const Action_Block& block : MovingBlocks) LandBomb(bomb, block);
  if (bomb.VY == 0.0) {
    bomb.R += kBlastGrowth;
    if (bomb.R > kBlastMaxRadius) bomb.Active = false;
  }
  if (TakeHit(bomb, ExplosionSound)) ActionTime += kBombPenalty;
}

void SpawnBomb() {
  Action_Object* bomb = FreeSlot(Bombs, kBombSlots);
  if (bomb == nullptr) return;
  bomb->Active = true;
  bomb->X = KitRandom(kBombWidthDraw);
  bomb->Y = 0.0;
  bomb->VX = 0.0;
  bomb->VY = kBombSpeed;
  bomb->R = kBombRadius;
}

}  // namespace

void UpdateActionObjects() {
  UpdateSushi();
  UpdateTimeItems();
  UpdateShuriken();
  UpdateKunai();
  UpdateBombs();
}

void UpdateSushi() {
  for (int slot = 0; slot < kSushiSlots; ++slot) {
    if (Sushi[slot].Active) StepSushi(slot);
  }
  if (IsSpawnFrame(kSushiPeriod)) SpawnSushi();
}

void UpdateTimeItems() {
  for (Action_Object& item : TimeItems) {
    if (item.Active) StepTimeItem(item);
  }
  if (IsSpawnFrame(kTimeItemPeriod)) SpawnTimeItem();
}

void UpdateShuriken() {
  for (Action_Object& shuriken : Shuriken) {
    if (shuriken.Active) StepDart(shuriken);
  }
  if (IsSpawnFrame(kDartPeriod)) SpawnDart(Shuriken, kShurikenSlots, 0.0, 1.0);
}

void UpdateKunai() {
  for (Action_Object& kunai : Kunai) {
    if (kunai.Active) StepDart(kunai);
  }
  if (IsSpawnFrame(kDartPeriod)) SpawnDart(Kunai, kKunaiSlots, kActionWorldWidth, -1.0);
}

void UpdateBombs() {
  for (Action_Object& bomb : Bombs) {
    if (bomb.Active) StepBomb(bomb);
  }
  if (IsSpawnFrame(kBombPeriod)) SpawnBomb();
}

bool ObjectHitsPlayer(const Action_Object& object) {
  const double dx = object.X - ActionPlayer.X;
  const double dy = object.Y - ActionPlayer.Y;
  const double reach = ActionPlayer.R + object.R;
  return dx * dx + dy * dy <= reach * reach;
}

int ActionTimeLeft() { return kActionSeconds - ActionTime / kActionFramesPerSecond; }

void CheckActionEnd() {
  if (ActionTimeLeft() <= 0 || SushiCount == kSushiGoal) ActionEnded = 1;
}
