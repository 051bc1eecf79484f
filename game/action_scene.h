// The action mini-game scene, run once per frame while SceneState is 3.
#pragma once

constexpr int kActionEndPauseFrames = 120;  // the final picture holds this long

void UpdateActionScene();

// The turns an encounter costs as it ended: with exactly five sushi, fewer the later
// they were won (20 - ActionTime / 180); otherwise 35 less 3 per sushi, never below 0.
int EncounterCharge();
