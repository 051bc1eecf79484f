// The castle stage scene, run once per frame while SceneState is 5.
#pragma once

void UpdateStageScene();
