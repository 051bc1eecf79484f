// Sound through SDL2_mixer: each sound decoded whole into one chunk, with its own mixer
// channel for every playable copy. Without an audio device the mixer runs on SDL's dummy
// driver, so handles, copies and the test log behave exactly as with sound, only silent.
#include "kit/kit_sound.h"

#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/kit_internal.h"

namespace {

constexpr int kMixerFrequency = 44100;
constexpr int kMixerChannels = 2;  // stereo
constexpr int kMixerChunkBytes = 1024;
constexpr int kFullVolume = 255;
constexpr int kMostCopies = 32;  // copies of one sound; more would only eat channels
// The logarithmic volume scale: 255 is full gain (0 dB), each step below it takes off
// kDecibelRange / 255 dB, and 0 is silent:
//   gain(v) = 10 ^ ((v - 255) / 255 * 50 dB / 20)   for 1 <= v <= 255, gain(0) = 0,
// so 183 (the music) is -14.1 dB, about a fifth of full amplitude; 128 is -24.9 dB.
constexpr double kDecibelRange = 50.0;

struct Kit_Sound {
  Mix_Chunk* chunk = nullptr;
  std::vector<int> channels;  // one mixer channel per playable copy
  size_t nextCopy = 0;
  int volume = kFullVolume;
  std::string path;
};
std::vector<Kit_Sound> Sounds;  // handle h names Sounds[h - 1]
bool MixerOpen = false;
int ChannelsInUse = 0;

Kit_Sound* FindSound(int handle) {
  if (!MixerOpen || handle <= 0 || static_cast<size_t>(handle) > Sounds.size()) return nullptr;
  return &Sounds[static_cast<size_t>(handle) - 1];
}

int MixerVolume(int volume) {
  if (volume <= 0) return 0;
  const double decibels = (volume - kFullVolume) / static_cast<double>(kFullVolume) * kDecibelRange;
  const double gain = std::pow(10.0, decibels / 20.0);
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kMixerFrequency, MIX_DEFAULT_FORMAT, kMixerChannels, kMixerChunkBytes) == 0)
    return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

void KitStartAudio() {
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  MixerOpen = OpenMixer();
  if (!MixerOpen) {
    // No usable device: the game runs silent on the dummy driver.
    std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    MixerOpen = OpenMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  ChannelsInUse = 0;
  if (MixerOpen) Mix_AllocateChannels(0);
}

void KitStopAudio() {
  if (MixerOpen) Mix_HaltChannel(-1);
  for (Kit_Sound& sound : Sounds) Mix_FreeChunk(sound.chunk);
  Sounds.clear();
  if (MixerOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  MixerOpen = false;
  ChannelsInUse = 0;
  Mix_Quit();
}

// `group` is not used.
int KitLoadSound(const char* path, int copies, int /*group*/) {
  int handle = -1;
  if (MixerOpen && path != nullptr) {
    if (copies < 1) copies = 1;
    if (copies > kMostCopies) copies = kMostCopies;
    if (Mix_Chunk* chunk = Mix_LoadWAV(path)) {
      Kit_Sound sound;
      sound.chunk = chunk;
      sound.path = path;
      for (int copy = 0; copy < copies; ++copy) sound.channels.push_back(ChannelsInUse + copy);
      ChannelsInUse += copies;
      Mix_AllocateChannels(ChannelsInUse);
      for (int channel : sound.channels) Mix_Volume(channel, MIX_MAX_VOLUME);
      Sounds.push_back(sound);
      handle = static_cast<int>(Sounds.size());
    }
  }
  KitLogSound(KitTestSoundEvent::kLoad, handle, copies, 0, path);
  return handle;
}

// Plays the handle's next copy on its own channel. type 1 once, 3 looped, 0 once and waits
// for the end. fromStart 0 leaves a copy that is still playing alone (a chunk has no
// position to resume from); a copy that is silent starts from the beginning either way.
int KitPlaySound(int handle, int type, int fromStart) {
  KitLogSound(KitTestSoundEvent::kPlay, handle, type, fromStart, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr ||
      (type != kKitPlayWait && type != kKitPlayBackground && type != kKitPlayLoop))
    return -1;
  const int channel = sound->channels[sound->nextCopy];
  sound->nextCopy = (sound->nextCopy + 1) % sound->channels.size();
  if (fromStart == 0 && Mix_Playing(channel) != 0) return 0;
  Mix_Volume(channel, MixerVolume(sound->volume));
  if (Mix_PlayChannel(channel, sound->chunk, type == kKitPlayLoop ? -1 : 0) < 0) return -1;
  if (type == kKitPlayWait && !KitTestState.headless) {
    while (Mix_Playing(channel) != 0) SDL_Delay(1);
  }
  return 0;
}

int KitStopSound(int handle) {
  KitLogSound(KitTestSoundEvent::kStop, handle, 0, 0, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  for (int channel : sound->channels) Mix_HaltChannel(channel);
  return 0;
}

int KitSetSoundVolume(int volume, int handle) {
  KitLogSound(KitTestSoundEvent::kVolume, handle, volume, 0, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  sound->volume = volume < 0 ? 0 : volume > kFullVolume ? kFullVolume : volume;
  for (int channel : sound->channels) Mix_Volume(channel, MixerVolume(sound->volume));
  return 0;
}

// For the test hooks.
std::string KitSoundPath(int handle) {
  const Kit_Sound* sound = FindSound(handle);
  return sound != nullptr ? sound->path : std::string();
}
int KitSoundMixerVolume(int volume) { return MixerVolume(volume); }
