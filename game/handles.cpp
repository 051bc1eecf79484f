/*
 * Fills the shared handle tables at start-up: the sound effects with their volumes, the music
 * tracks with theirs, one font per size slot, and the how-to-play picture. Only the slots named in
 * kSoundEffectFiles are loaded, so the other effect slots keep a 0 handle and a 0 volume.
 */
#include "game/handles.h"

#include "kit/kit.h"

int SoundEffects[kSoundEffectSlots];
int SoundEffectVolumes[kSoundEffectSlots];
int MusicTracks[kMusicSlots];
int MusicVolumes[kMusicSlots];
int Fonts[kFontSlots];
int HowToPlayImage;

namespace {

constexpr int kFullVolumePercent = 100;
constexpr int kMusicVolumePercent = 90;
constexpr int kFontThickness = 5;

struct Sound_File {
  int slot;
  const char* path;
};
constexpr Sound_File kSoundEffectFiles[] = {
    {kSoundKill, "sound/se1.ogg"},
    {kSoundEncounter, "sound/えんかうんと.ogg"},
};
constexpr const char* kMusicFiles[kMusicSlots] = {
    "sound/おーぷにんぐ.ogg",
    "sound/Stage1 ミルタヴァ―修正.mp3",
    "sound/Stage2 ケスピオン.mp3",
    "sound/Action_ラグネリス.mp3",
};
constexpr int kFontSizes[kFontSlots] = {28, 28, 64, 28, 50, 28};
constexpr const char* kHowToPlayPath = "graph/操作説明.png";

}  // namespace

void LoadSharedSounds() {
  for (const Sound_File& file : kSoundEffectFiles) {
    SoundEffects[file.slot] = KitLoadSound(file.path, kSoundCopies, -1);
    SoundEffectVolumes[file.slot] = kFullVolumePercent;
  }
  for (int slot = 0; slot < kSoundEffectSlots; ++slot) {
    // The percentage scales to 255 at 100: 100 * 25500 / 10000 = 255.
    KitSetSoundVolume(SoundEffectVolumes[slot] * 25500 / 10000, SoundEffects[slot]);
  }
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    MusicTracks[slot] = KitLoadSound(kMusicFiles[slot], kSoundCopies, -1);
    MusicVolumes[slot] = kMusicVolumePercent;
  }
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    // Music tops out at 204: 90 * 20400 / 10000 = 1836000 / 10000, which truncates to 183.
    KitSetSoundVolume(MusicVolumes[slot] * 20400 / 10000, MusicTracks[slot]);
  }
}

void CreateSharedFonts() {
  for (int slot = 0; slot < kFontSlots; ++slot) {
    // The slots differ only in size; every other argument is the same for all six.
    Fonts[slot] = KitCreateFont(nullptr, kFontSizes[slot], kFontThickness, kKitFontAntialiased, -1,
                                -1, 0, -1);
  }
}

// A failed load leaves -1 and shows nothing: the overlay runs its steps with no picture.
void LoadHowToPlayImage() { HowToPlayImage = KitLoadImage(kHowToPlayPath, 0); }
