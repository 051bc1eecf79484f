// The stage record: floor, map images, view, phase, encounter flag and the map.
#pragma once

constexpr int kMapSize = 64;
constexpr int kTileImageSlots = 9;
constexpr int kMinTileSize = 8;
constexpr int kMaxTileSize = 64;

constexpr int kLowerFloor = 1;
constexpr int kUpperFloor = 2;  // the king's floor
constexpr int kPhaseKingAlive = 0;
constexpr int kPhaseEscape = 1;

// Square codes.
constexpr int kSquareVoid = 0;
constexpr int kSquareFloor = 1;
constexpr int kSquareWall = 2;
constexpr int kSquareHidden = 3;  // walkable, not drawn
constexpr int kSquareArrowDown = 4;
constexpr int kSquareArrowLeft = 5;
constexpr int kSquareArrowRight = 6;
constexpr int kSquareArrowUp = 7;
constexpr int kSquareWander = 8;  // floor open to wandering enemies
constexpr int kSquareStairs = 9;
constexpr int kSquareTatami = 10;  // the king's square
constexpr int kSquareExit = 11;
constexpr int kSquareDecorRight = 12;
constexpr int kSquareDecorLeft = 13;

struct Stage_Info {
  int Floor;
  int TileImages[kTileImageSlots];
  int OffX;
  int OffY;
  int TileSize;
  int Phase;                    // 0 before the kill, 1 during the escape
  int Spotted;                  // 1 from a sighting until the mini-game runs
  int Map[kMapSize][kMapSize];  // [x][y]

  Stage_Info();
  void UpdateCamera();  // zoom with A and S, centre on the player
  void DrawMap();       // background, then every square
};

extern Stage_Info Stage;

void ResetStage();
void LoadTileImages();

// The code of square (x, y); any square outside the map reads as void.
int SquareCode(int x, int y);

// A square's rectangle on screen: pixels x1..x2-1, y1..y2-1.
struct Square_Rect {
  int x1, y1, x2, y2;
};
Square_Rect SquareRect(int x, int y);
// An image stretched over the square's rectangle, its colour key honoured (the figures).
void DrawImageOnSquare(int image, int x, int y);
