// The action mini-game scene, run once per frame while SceneState is 3.
#pragma once

void UpdateActionScene();
