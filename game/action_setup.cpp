/*
 * Holds the mini-game's shared state and sets up each encounter. InitAction resets the counters
 * and the ninja, clears the objects and platforms, picks one of four platform layouts, starts the
 * action music and loads the pictures and sounds. Each layout writes only its own slots of
 * FixedBlocks or MovingBlocks. The clearing must therefore come before the layout, or platforms
 * from the last encounter would stay.
 */
#include "game/action_setup.h"

#include <iterator>

#include "game/handles.h"
#include "kit/kit.h"

Action_Player ActionPlayer;
Action_Object Sushi[kSushiSlots];
int SushiLife[kSushiSlots];
Action_Object TimeItems[kTimeItemSlots];
Action_Object Shuriken[kShurikenSlots];
Action_Object Kunai[kKunaiSlots];
Action_Object Bombs[kBombSlots];
Action_Block FixedBlocks[kBlockSlots];
Action_Block MovingBlocks[kBlockSlots];
int SushiCount;
int ActionTime;
int ActionEnded;
int ActionEndCount;
double ScrollX;

int ActionPlayerImages[kActionPlayerImageSlots];
int ActionWallpaperImage;
int SushiImage;
int TimeItemImage;
int ShurikenImage;
int KunaiImage;
int BombImage;
int ExplosionSound;
int ItemSound;

namespace {

constexpr int kLayoutCount = 4;
// Every platform is 16 tall.
constexpr double kBlockHalfH = 8.0;

// A platform's place and size; speeds are set apart, only where a layout names them.
struct Block_Place {
  // x and y are the centre, so a platform spans x - halfW to x + halfW.
  double x, y, halfW;
};

// Layout 0: a grid of five columns 330 apart by four rows 100 apart.
constexpr int kGridRows = 4;
constexpr double kGridColumnStep = 330.0;
constexpr double kGridRowStep = 100.0;
constexpr double kGridTopRow = 50.0;
constexpr double kGridHalfW = 100.0;

// Layout 1: five fixed platforms, the middle one twice as wide as the rest.
constexpr Block_Place kLayoutOne[] = {
    {320.0, 300.0, 100.0}, {660.0, 200.0, 200.0},  {1000.0, 300.0, 100.0},
    {160.0, 150.0, 100.0}, {1160.0, 150.0, 100.0},
};

// Layout 2: three platforms, two sliding sideways and one up and down.
constexpr Block_Place kLayoutTwo[] = {
    {320.0, 300.0, 100.0},
    {660.0, 200.0, 100.0},
    {1000.0, 300.0, 100.0},
};
constexpr double kSlideSpeed = 3.0;

// Layout 3: one platform across the whole world, falling first at 1 to 4 a frame.
constexpr int kWideBlockSlot = 3;
// Centred at 660 with half-width 660, it covers x 0 to 1320.
constexpr Block_Place kWideBlock = {660.0, 280.0, 660.0};
constexpr int kWideBlockSpeedDraw = 3;

void PlaceBlock(Action_Block& block, const Block_Place& place) {
  block.X = place.x;
  block.Y = place.y;
  block.HalfW = place.halfW;
  block.HalfH = kBlockHalfH;
  block.Active = true;
}

void SetGridLayout() {
  for (int i = 0; i < kBlockSlots; ++i) {
    // Columns come from i / 4 and rows from i % 4. For example, i 5 gives x 330 and y 150.
    const Block_Place place = {(i / kGridRows) * kGridColumnStep,
                               (i % kGridRows) * kGridRowStep + kGridTopRow, kGridHalfW};
    PlaceBlock(FixedBlocks[i], place);
  }
}

void SetSlidingLayout() {
  for (int i = 0; i < static_cast<int>(std::size(kLayoutTwo)); ++i) {
    PlaceBlock(MovingBlocks[i], kLayoutTwo[i]);
  }
  // Only these axes get a speed, so each platform slides along one axis.
  MovingBlocks[0].VX = kSlideSpeed;
  MovingBlocks[1].VY = kSlideSpeed;
  MovingBlocks[2].VX = -kSlideSpeed;
}

void SetWideLayout() {
  Action_Block& block = MovingBlocks[kWideBlockSlot];
  PlaceBlock(block, kWideBlock);
  // A positive VY moves the platform down, the same way falling bombs move.
  block.VY = KitRandom(kWideBlockSpeedDraw) + 1;
}

void SetUpLayout(int layout) {
  // The default branch takes layout 3 and any larger value.
  switch (layout) {
    case 0:
      SetGridLayout();
      break;
    case 1:
      SetBlockLayout();
      break;
    case 2:
      SetSlidingLayout();
      break;
    default:
      SetWideLayout();
      break;
  }
}

void LoadActionFiles() {
  KitLoadImageTiles("graph/ninja_pyonpyon.png", kActionPlayerImageSlots, 2, 1, 32, 32,
                    ActionPlayerImages, 0);
  ShurikenImage = KitLoadImage("graph/スリケン.png", 0);
  KunaiImage = KitLoadImage("graph/クナイダート.png", 0);
  BombImage = KitLoadImage("graph/ボム.png", 0);
  TimeItemImage = KitLoadImage("graph/タイマー.png", 0);
  ActionWallpaperImage = KitLoadImage("graph/ぴょんぴょん壁紙.png", 0);
  SushiImage = KitLoadImage("graph/寿司.png", 0);
  ExplosionSound = KitLoadSound("graph/爆発.wav", kSoundCopies, -1);
  ItemSound = KitLoadSound("graph/アイテムゲット.wav", kSoundCopies, -1);
}

}  // namespace

void InitAction() {
  SushiCount = 0;
  ActionEnded = 0;
  ActionPlayer = Action_Player{};
  for (Action_Object& sushi : Sushi) {
    // The radius is set here because SpawnSushi never sets R.
    sushi.R = kSushiRadius;
    sushi.Active = false;
  }
  ActionEndCount = 0;
  ActionTime = 0;
  // ClearActionObjects leaves the sushi and time items alone, so InitAction switches those off
  // itself.
  ClearActionObjects();
  // Time items still falling when the last encounter ended would drop into this
  // one out of nowhere; a fresh encounter starts with the sky clear.
  for (Action_Object& item : TimeItems) item.Active = false;
  // Per the draw ranges noted elsewhere, KitRandom(3) gives 0 to 3, so all four layouts can come
  // up.
  SetUpLayout(KitRandom(kLayoutCount - 1));
  KitPlaySound(MusicTracks[kMusicAction], kKitPlayLoop, kKitFromStart);
  LoadActionFiles();
}

void ClearActionObjects() {
  for (Action_Block& block : FixedBlocks) block.Active = false;
  for (Action_Block& block : MovingBlocks) block.Active = false;
  for (Action_Object& shuriken : Shuriken) shuriken.Active = false;
  for (Action_Object& kunai : Kunai) kunai.Active = false;
  for (Action_Object& bomb : Bombs) bomb.Active = false;
}

void SetBlockLayout() {
  // The count comes from the table, so it must not exceed kBlockSlots.
  constexpr int placed = static_cast<int>(std::size(kLayoutOne));
  for (int i = 0; i < placed; ++i) PlaceBlock(FixedBlocks[i], kLayoutOne[i]);
  // Slots past the listed platforms are switched off, so no platform from an earlier layout is
  // left standing.
  for (int i = placed; i < kBlockSlots; ++i) FixedBlocks[i].Active = false;
}
