// Start-up, the frame loop, scene switching and the handles the whole run shares.
#pragma once

// Values of SceneState.
constexpr int kSceneEnd = 0;
constexpr int kSceneTitle = 1;
constexpr int kSceneAction = 3;
constexpr int kSceneActionStart = 4;
constexpr int kSceneStage = 5;
constexpr int kSceneResult = 6;
constexpr int kSceneNewGame = 7;

// The picture the whole game is drawn for.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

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

// Handle tables: 0 in a slot never loaded, -1 after a failed load.
constexpr int kSoundEffectSlots = 10;
constexpr int kMusicSlots = 4;
constexpr int kFontSlots = 6;
constexpr int kSoundKill = 0;       // "sound/se1.ogg": the kill and a hit in the mini-game
constexpr int kSoundEncounter = 1;  // "sound/えんかうんと.ogg": the alarm before an encounter
constexpr int kMusicOpening = 0;
constexpr int kMusicStage = 1;   // the castle before the kill
constexpr int kMusicEscape = 2;  // the escape
constexpr int kMusicAction = 3;  // the mini-game
constexpr int kFontPanel = 0;    // 28 px: the turn panel and the mini-game's panel
constexpr int kFontResult = 2;   // 64 px: the result texts
constexpr int kFontBanner = 4;   // 50 px: the mini-game's closing banner
extern int SoundEffects[kSoundEffectSlots];
extern int SoundEffectVolumes[kSoundEffectSlots];  // percentages
extern int MusicTracks[kMusicSlots];
extern int MusicVolumes[kMusicSlots];  // percentages
extern int Fonts[kFontSlots];
extern int HowToPlayImage;

// Puts the game into its starting state; start-up and the new-game scene share it.
void ResetGame();

// Start-up up to the frame loop: 0, or -1 when the kit cannot start.
int StartUpGame();
// One pass of the frame loop without the present: false when the loop must end
// (Esc down, which leaves the frame unpresented, or scene word 0).
bool RunFramePass();
// The result scene's input, run before DrawResult in every pass of scene 6.
void RunResultInput();
// The transition step at the end of every pass.
void StepTransitions();
// The whole program: start-up, the loop, shut-down. The exit code.
int RunGame();
