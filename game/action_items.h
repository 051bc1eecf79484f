// The mini-game's sushi, time items, shuriken, kunai darts and bombs, and its end test.
#pragma once

#include "game/action_setup.h"

constexpr int kActionSeconds = 30;
constexpr int kActionFramesPerSecond = 60;

// The five groups in their order; each steps its slots, then may spawn one object.
// Step 5 of UpdateAction: after the ninja's move, before his landing.
void UpdateActionObjects();
void UpdateSushi();
void UpdateTimeItems();
void UpdateShuriken();
void UpdateKunai();
void UpdateBombs();

// Whether the object touches the ninja's circle; touching edges count.
bool ObjectHitsPlayer(const Action_Object& object);

// Whole seconds left: 30 - ActionTime / 60, truncated toward zero; more than 30 when
// time items have taken ActionTime below zero.
int ActionTimeLeft();

// The last step of UpdateAction: ends the mini-game at exactly five sushi or no time left.
void CheckActionEnd();
