// The action mini-game's records, its global state and its set-up.
#pragma once

// The world: 1320 pixels wide, as high as the screen; y grows downwards.
constexpr double kActionWorldWidth = 1320.0;
constexpr double kActionGroundY = 470.0;  // the top of the ground

constexpr int kSushiSlots = 30;
constexpr int kTimeItemSlots = 30;
constexpr int kShurikenSlots = 10;
constexpr int kKunaiSlots = 10;
constexpr int kBombSlots = 10;
constexpr int kBlockSlots = 20;
constexpr int kSushiRadius = 8;
constexpr int kSushiGoal = 5;  // exactly this many win

constexpr int kActionFacingRight = 0;
constexpr int kActionFacingLeft = 1;
constexpr int kActionPlayerImageLeft = 0;   // left tile of the ninja's picture
constexpr int kActionPlayerImageRight = 1;  // right tile
constexpr int kActionPlayerImageSlots = 2;

// One circular object: a sushi, a time item, a shuriken, a kunai dart or a bomb.
// Positions are centres in world pixels, speeds pixels per frame.
struct Action_Object {
  double X;
  double Y;
  double R;
  double VX;
  double VY;
  bool Active;  // in play; an inactive slot is skipped and free for the next spawn
};

// One rectangular platform.
struct Action_Block {
  double X;
  double Y;
  double HalfW;
  double HalfH;
  double VX;  // only a moving platform's own axis is ever used
  double VY;
  bool Active;  // belongs to the current layout
};

// The ninja, a circle; a default-built one stands at its starting place.
struct Action_Player {
  double X = 320.0;
  double Y = 438.0;  // its bottom touches the ground
  double R = 32.0;
  double VX = 0.0;
  double VY = 0.0;
  int Facing = kActionFacingRight;
  bool Airborne = true;  // on neither the ground nor a platform
};

extern Action_Player ActionPlayer;
extern Action_Object Sushi[kSushiSlots];
extern int SushiLife[kSushiSlots];  // frames lived per sushi slot, never reset
extern Action_Object TimeItems[kTimeItemSlots];
extern Action_Object Shuriken[kShurikenSlots];
extern Action_Object Kunai[kKunaiSlots];
extern Action_Object Bombs[kBombSlots];
extern Action_Block FixedBlocks[kBlockSlots];   // layouts 0 and 1
extern Action_Block MovingBlocks[kBlockSlots];  // layouts 2 and 3
extern int SushiCount;                          // sushi collected in this mini-game
extern int ActionTime;      // frames since set-up, shifted by items and hits; may go negative
extern int ActionEnded;     // 1 once five sushi are collected or the time is up
extern int ActionEndCount;  // frames counted since ActionEnded became 1
extern double ScrollX;      // world x of the view's left edge

extern int ActionPlayerImages[kActionPlayerImageSlots];
extern int ActionWallpaperImage;
extern int SushiImage;
extern int TimeItemImage;
extern int ShurikenImage;
extern int KunaiImage;
extern int BombImage;
extern int ExplosionSound;
extern int ItemSound;

void InitAction();          // once per encounter, in the pass of scene 4
void ClearActionObjects();  // every platform, shuriken, kunai dart and bomb out of play
void SetBlockLayout();      // the five fixed platforms of layout 1
