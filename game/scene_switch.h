// Scene switching: the transition words, the requests that scenes make, the encounter's
// countdown and when each scene may take input. The frame loop steps the words once a pass.
#pragma once

// Values of SceneState.
constexpr int kSceneEnd = 0;
constexpr int kSceneTitle = 1;
constexpr int kSceneAction = 3;
constexpr int kSceneActionStart = 4;
constexpr int kSceneStage = 5;
constexpr int kSceneResult = 6;
constexpr int kSceneNewGame = 7;

// The usual request of a scene that leaves: countdown and input lock, in frames.
constexpr int kSwitchFrames = 20;
constexpr int kSwitchLockFrames = 60;

// Transition words, counted in frames where they count.
extern int SceneState;        // the scene the loop runs
extern int FadeRequest;       // 1 asks the screen fade to start
extern int SwitchCountdown;   // frames until SceneState takes NextScene
extern int InputLock;         // frames during which scenes ignore input
extern int NextScene;         // what SceneState becomes when the countdown runs out
extern int HowToPlayRequest;  // 1 while the how-to-play picture is asked for or showing

// The usual switch: the fade starts, the countdown runs and input locks. NextScene is
// left as it is, so the stage's stairs and kill fade out and back into the stage.
void RequestFadeSwitch();
// The usual switch to another scene.
void RequestFadeSwitch(int nextScene);
// The title's switch: the how-to-play picture covers the change instead of a fade.
void RequestSwitchUnderHowToPlay(int nextScene);

// A sighting: the alarm's long countdown to the mini-game, with no fade yet.
void StartEncounterCountdown();
// One frame of a pending encounter's countdown, given whether Z was pressed in this frame:
// a fresh Z cuts a long wait short, and the fade starts near the end. True in the frame in
// which the spotters leave the castle and the alarm stops.
bool StepEncounterCountdown(bool zPressedNow);

// When each scene may take input.
bool IsTitleOrResultInputOpen();  // no switch pending and the lock run out
bool IsStageLogicOpen();          // also in the first frame after a usual switch
bool IsActionInputOpen();         // either word at 0 is enough
// The last locked frame, in which the title and the stage start their music.
bool IsLastLockedFrame();

// The transition step at the end of every pass of the frame loop.
void StepTransitions();
