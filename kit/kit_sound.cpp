// Sound through SDL2_mixer: each sound decoded whole into one chunk, with its own mixer
// channels for its playable copies. Without an audio device the mixer runs on SDL's dummy
// driver, so handles, copies and the test log behave exactly as with sound, only silent.
//
// The game loads the same files again at every encounter and never releases a handle, so
// a file loaded again (same path, copies and file on disk) shares the first load's chunk
// and channels: every load gets a handle of its own, and memory and channels stay flat.
// Handles of one file therefore share their copies; a volume set through one of them
// holds for copies played through the others until they are played again.
//
// A load checks the file's first bytes at once (format and sample rate) and hands out its
// handle; the decoding itself (kit_sound_decode.cpp) runs on a background thread of low
// priority, one file after another in the order loaded, a sound played before it is decoded
// first, so that start-up waits neither for a minute of music nor for the mixer: decoding
// never takes the audio lock. A sound that decodes past kLargestChunkBytes is refused then,
// whatever its headers claimed. A copy played before its sound is decoded waits for it,
// counted as playing, and starts at the first pump after the decoding ends; stopping the
// sound cancels it.
#include "kit/kit_sound.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/kit_internal.h"
#include "kit/kit_sound_decode.h"
#include "kit/kit_sound_ramp.h"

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
// Decoding stops and the sound is refused when its chunk would pass this: the longest
// shipped track (48 s) takes 8.1 MB, and a hostile file must not take gigabytes.
constexpr size_t kLargestChunkBytes = 64 * 1024 * 1024;
constexpr size_t kHeadBytes = 4096;  // of a file, for its format and its sample rate

// A copy played before its sound was decoded: it starts once the sound is.
struct Waiting_Play {
  bool waiting = false;
  int loops = 0;  // as Mix_PlayChannel takes them
};

// One decoded file with the mixer channels of its copies, shared by every handle that
// loaded it. `chunk` and `decoded` are the decoding thread's until `decoded` is set, and
// are read under DecodeMutex.
struct Decoded_Sound {
  Mix_Chunk* chunk = nullptr;  // null once decoded: the decoding failed
  Uint8* samples = nullptr;    // the chunk's, which the mixer does not free
  bool decoded = false;
  std::string path;
  Kit_Sound_Format format = Kit_Sound_Format::kNone;
  std::vector<int> channels;          // one mixer channel per playable copy
  std::vector<Waiting_Play> waiting;  // one per copy
  size_t nextCopy = 0;
  std::string key;  // path, copies and the file's identity on disk
};
std::vector<std::unique_ptr<Decoded_Sound>> DecodedSounds;

// The decoding thread and its queue of sounds to decode. An SDL thread, not a std::thread:
// a process ended through exit() (Xlib does so when the X server goes away) must not meet a
// joinable thread object among the globals it destroys; the decoder is stopped at exit.
std::mutex DecodeMutex;
std::condition_variable DecodeQueued;
std::condition_variable DecodeDone;
std::deque<Decoded_Sound*> DecodeQueue;
SDL_Thread* Decoder = nullptr;
bool DecoderStopping = false;
std::atomic<bool> CancelDecoding{false};  // the file being decoded is dropped at once
bool StopsAtExit = false;
bool AnyPlayWaiting = false;

struct Kit_Sound {
  Decoded_Sound* decoded = nullptr;
  int volume = kFullVolume;
};
std::vector<Kit_Sound> Sounds;  // handle h names Sounds[h - 1]
bool MixerOpen = false;
Kit_Pcm_Format MixerFormat;  // what the device opened with, chunks are decoded to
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
  if (Mix_OpenAudio(kMixerFrequency, MIX_DEFAULT_FORMAT, kMixerChannels, kMixerChunkBytes) == 0) {
    Mix_QuerySpec(&MixerFormat.frequency, &MixerFormat.format, &MixerFormat.channels);
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// The file's format when it is a WAV, Ogg Vorbis or MP3 file at a usual sample rate;
// kNone, with the reason in SDL's error, for any other. Only the first bytes are read: how
// long the sound is shows while it is decoded, whatever the file claims.
Kit_Sound_Format SoundFileFormat(const char* path) {
  SDL_RWops* file = KitOpenDataStream(path);
  if (file == nullptr) return Kit_Sound_Format::kNone;
  std::string head(kHeadBytes, '\0');
  head.resize(SDL_RWread(file, head.data(), 1, head.size()));
  SDL_RWclose(file);
  return KitSoundFileFormat(head);
}

// The sound decoded whole into a chunk in the mixer's format, or null.
Mix_Chunk* DecodeSound(Decoded_Sound& sound) {
  Kit_Pcm pcm;
  if (!KitDecodeSoundFile(sound.path.c_str(), sound.format, MixerFormat, kLargestChunkBytes,
                          CancelDecoding, &pcm)) {
    if (!CancelDecoding) KitReportLoadFailure("sound", sound.path.c_str());
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm.bytes, static_cast<Uint32>(pcm.size));
  if (chunk == nullptr) {
    KitReportLoadFailure("sound", sound.path.c_str());
    SDL_free(pcm.bytes);
    return nullptr;
  }
  sound.samples = pcm.bytes;
  return chunk;
}

// The decoding thread: the queued sounds one after another, at a low priority so that the
// game's own thread is first to a core while it starts up.
int DecodeQueuedSounds(void* /*unused*/) {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
  std::unique_lock<std::mutex> lock(DecodeMutex);
  for (;;) {
    DecodeQueued.wait(lock, [] { return DecoderStopping || !DecodeQueue.empty(); });
    if (DecoderStopping) {
      return 0;
    }
    Decoded_Sound* sound = DecodeQueue.front();
    DecodeQueue.pop_front();
    lock.unlock();
    Mix_Chunk* chunk = DecodeSound(*sound);
    lock.lock();
    sound->chunk = chunk;
    sound->decoded = true;
    DecodeDone.notify_all();
  }
}

void StopDecoding() {
  {
    std::lock_guard<std::mutex> lock(DecodeMutex);
    DecoderStopping = true;
    DecodeQueue.clear();
  }
  CancelDecoding = true;
  DecodeQueued.notify_all();
  if (Decoder != nullptr) SDL_WaitThread(Decoder, nullptr);
  Decoder = nullptr;
  DecoderStopping = false;
  CancelDecoding = false;
}

void QueueDecoding(Decoded_Sound* sound) {
  std::lock_guard<std::mutex> lock(DecodeMutex);
  if (Decoder == nullptr) Decoder = SDL_CreateThread(DecodeQueuedSounds, "kit decoder", nullptr);
  if (Decoder == nullptr) {
    KitReportLoadFailure("sound", sound->path.c_str());  // SDL's error says why
    sound->decoded = true;
    return;
  }
  DecodeQueue.push_back(sound);
  DecodeQueued.notify_one();
}

// A sound played before it is decoded goes to the front of the queue: the first sound the
// game plays (the title's music) is decoded before the ones it only loaded.
void DecodeNext(Decoded_Sound* sound) {
  std::lock_guard<std::mutex> lock(DecodeMutex);
  const auto queued = std::find(DecodeQueue.begin(), DecodeQueue.end(), sound);
  if (queued == DecodeQueue.end()) return;  // being decoded, or done
  DecodeQueue.erase(queued);
  DecodeQueue.push_front(sound);
}

// The sound's chunk once decoded (nullptr if that failed); false while it is being decoded.
bool DecodedChunk(const Decoded_Sound& sound, Mix_Chunk** chunk) {
  std::lock_guard<std::mutex> lock(DecodeMutex);
  *chunk = sound.chunk;
  return sound.decoded;
}

Mix_Chunk* WaitForChunk(const Decoded_Sound& sound) {
  std::unique_lock<std::mutex> lock(DecodeMutex);
  DecodeDone.wait(lock, [&] { return sound.decoded; });
  return sound.chunk;
}

Decoded_Sound* FindDecoded(const std::string& key) {
  for (const auto& decoded : DecodedSounds) {
    if (decoded->key == key) return decoded.get();
  }
  return nullptr;
}

// The shared chunk and channels of the file, checked and queued for decoding when no
// earlier load has it.
Decoded_Sound* DecodedFor(const char* path, int copies) {
  const std::string identity = KitFileIdentity(path);
  const std::string key = identity.empty()
                              ? std::string()
                              : std::string(path) + '\n' + std::to_string(copies) + '\n' + identity;
  if (!key.empty()) {
    if (Decoded_Sound* found = FindDecoded(key)) return found;
  }
  const Kit_Sound_Format format = SoundFileFormat(path);
  if (format == Kit_Sound_Format::kNone) return nullptr;
  auto decoded = std::make_unique<Decoded_Sound>();
  decoded->path = path;
  decoded->format = format;
  decoded->key = key;
  for (int copy = 0; copy < copies; ++copy) decoded->channels.push_back(ChannelsInUse + copy);
  decoded->waiting.resize(static_cast<size_t>(copies));
  ChannelsInUse += copies;
  Mix_AllocateChannels(ChannelsInUse);
  for (int channel : decoded->channels) Mix_Volume(channel, MIX_MAX_VOLUME);
  DecodedSounds.push_back(std::move(decoded));
  QueueDecoding(DecodedSounds.back().get());
  return DecodedSounds.back().get();
}

}  // namespace

void KitStartAudio() {
  // exit() runs what atexit registered before it destroys the globals constructed earlier:
  // the decoder ends and the chunks go before the queue and the sounds that hold them.
  if (!StopsAtExit) StopsAtExit = std::atexit(KitStopAudio) == 0;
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
  if (MixerOpen) {
    Mix_AllocateChannels(0);
    KitStartSoundRamps();
  }
}

void KitStopAudio() {
  StopDecoding();
  AnyPlayWaiting = false;
  if (MixerOpen) Mix_HaltChannel(-1);
  KitStopSoundRamps();
  for (const auto& decoded : DecodedSounds) {
    Mix_FreeChunk(decoded->chunk);
    SDL_free(decoded->samples);
  }
  DecodedSounds.clear();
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
    if (Decoded_Sound* decoded = DecodedFor(path, copies)) {
      Sounds.push_back({decoded, kFullVolume});
      handle = static_cast<int>(Sounds.size());
    } else {
      KitReportLoadFailure("sound", path);
    }
  }
  KitHookSoundCall(kKitSoundLoad, handle, copies, 0, path);
  return handle;
}

// Plays the handle's next copy on its own channel. type 1 once, 3 looped, 0 once and waits
// for the end. fromStart 0 leaves a copy that is still playing alone (a chunk has no
// position to resume from); a copy that is silent starts from the beginning either way.
int KitPlaySound(int handle, int type, int fromStart) {
  KitHookSoundCall(kKitSoundPlay, handle, type, fromStart, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr ||
      (type != kKitPlayWait && type != kKitPlayBackground && type != kKitPlayLoop))
    return -1;
  Decoded_Sound& decoded = *sound->decoded;
  const size_t copy = decoded.nextCopy;
  const int channel = decoded.channels[copy];
  decoded.nextCopy = (decoded.nextCopy + 1) % decoded.channels.size();
  Waiting_Play& waiting = decoded.waiting[copy];
  if (fromStart == 0 && (waiting.waiting || Mix_Playing(channel) != 0)) return 0;
  Mix_Volume(channel, MixerVolume(sound->volume));
  const int loops = type == kKitPlayLoop ? -1 : 0;
  Mix_Chunk* chunk = nullptr;
  if (!DecodedChunk(decoded, &chunk)) {
    DecodeNext(&decoded);
    if (type != kKitPlayWait) {
      Mix_HaltChannel(channel);  // the copy starts afresh once decoded
      waiting = {true, loops};
      AnyPlayWaiting = true;
      return 0;
    }
    chunk = WaitForChunk(decoded);
  }
  waiting.waiting = false;
  if (chunk == nullptr || KitPlayChannelRamped(channel, chunk, loops) < 0) return -1;
  if (type == kKitPlayWait && !KitHookHeadless()) {
    while (Mix_Playing(channel) != 0) SDL_Delay(1);
  }
  return 0;
}

int KitStopSound(int handle) {
  KitHookSoundCall(kKitSoundStop, handle, 0, 0, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  for (int channel : sound->decoded->channels) Mix_HaltChannel(channel);
  for (Waiting_Play& waiting : sound->decoded->waiting) waiting.waiting = false;
  return 0;
}

void KitStartWaitingSounds() {
  if (!AnyPlayWaiting) return;
  AnyPlayWaiting = false;
  for (const auto& decoded : DecodedSounds) {
    Mix_Chunk* chunk = nullptr;
    const bool ready = DecodedChunk(*decoded, &chunk);
    for (size_t copy = 0; copy < decoded->waiting.size(); ++copy) {
      Waiting_Play& waiting = decoded->waiting[copy];
      if (!waiting.waiting) continue;
      if (!ready) {
        AnyPlayWaiting = true;
        continue;
      }
      waiting.waiting = false;
      if (chunk != nullptr) KitPlayChannelRamped(decoded->channels[copy], chunk, waiting.loops);
    }
  }
}

int KitSetSoundVolume(int volume, int handle) {
  KitHookSoundCall(kKitSoundVolume, handle, volume, 0, nullptr);
  Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  sound->volume = volume < 0 ? 0 : volume > kFullVolume ? kFullVolume : volume;
  for (int channel : sound->decoded->channels) Mix_Volume(channel, MixerVolume(sound->volume));
  return 0;
}

// For the test hooks.
std::string KitSoundPath(int handle) {
  const Kit_Sound* sound = FindSound(handle);
  return sound != nullptr ? sound->decoded->path : std::string();
}
int KitSoundMixerVolume(int volume) { return MixerVolume(volume); }
int KitSoundCopiesPlaying(int handle) {
  const Kit_Sound* sound = FindSound(handle);
  if (sound == nullptr) return 0;
  const std::vector<int>& channels = sound->decoded->channels;
  return static_cast<int>(std::count_if(channels.begin(), channels.end(),
                                        [](int channel) { return Mix_Playing(channel) != 0; }));
}
bool KitSoundDecoded(int handle) {
  const Kit_Sound* sound = FindSound(handle);
  Mix_Chunk* chunk = nullptr;
  return sound != nullptr && DecodedChunk(*sound->decoded, &chunk);
}
std::vector<std::int16_t> KitSoundSamples(int handle) {
  const Kit_Sound* sound = FindSound(handle);
  const Mix_Chunk* chunk = sound != nullptr ? WaitForChunk(*sound->decoded) : nullptr;
  if (chunk == nullptr) return {};
  const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  return std::vector<std::int16_t>(samples, samples + chunk->alen / sizeof(std::int16_t));
}
int KitSoundChannelCount() { return MixerOpen ? Mix_AllocateChannels(-1) : 0; }
