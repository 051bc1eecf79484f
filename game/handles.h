// What every scene draws and plays with: the picture's size and the handle tables that
// start-up fills once for the whole run.
#pragma once

// The picture the whole game is drawn for.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Copies of every sound that can play at once.
constexpr int kSoundCopies = 3;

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

// Called once at start-up, after the kit has started: fill the tables.
void LoadSharedSounds();
void CreateSharedFonts();
void LoadHowToPlayImage();
