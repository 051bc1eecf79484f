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
// A load checks the file at once (format, sample rate, length: what refuses it) and hands
// out its handle; the decoding itself runs on a background thread, one file after another
// in the order loaded, so that start-up does not wait for a minute of music. A copy played
// before its sound is decoded waits for it, counted as playing, and starts at the first
// pump after the decoding ends; stopping the sound cancels it.
#include "kit/kit_sound.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/kit_internal.h"
#include "kit/kit_sound_ramp.h"

namespace {

constexpr int kMixerFrequency = 44100;
constexpr int kMixerChannels = 2;                     // stereo
constexpr int kMixerFrameBytes = kMixerChannels * 2;  // 16-bit samples
constexpr int kMixerChunkBytes = 1024;
constexpr int kFullVolume = 255;
constexpr int kMostCopies = 32;  // copies of one sound; more would only eat channels
// The logarithmic volume scale: 255 is full gain (0 dB), each step below it takes off
// kDecibelRange / 255 dB, and 0 is silent:
//   gain(v) = 10 ^ ((v - 255) / 255 * 50 dB / 20)   for 1 <= v <= 255, gain(0) = 0,
// so 183 (the music) is -14.1 dB, about a fifth of full amplitude; 128 is -24.9 dB.
constexpr double kDecibelRange = 50.0;
// A sound whose decoded chunk would pass this is refused before it is decoded: the longest
// shipped track takes a few megabytes, and a hostile file must not take gigabytes.
constexpr double kLargestChunkBytes = 64.0 * 1024 * 1024;
// Sample rates that audio files use; others are refused before decoding, since a file at
// 1 Hz would be resampled to the mixer's rate 44100 times over.
constexpr Uint32 kLowestSampleRate = 4000;
constexpr Uint32 kHighestSampleRate = 192000;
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
  bool decoded = false;
  std::string path;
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
bool StopsAtExit = false;
bool AnyPlayWaiting = false;

struct Kit_Sound {
  Decoded_Sound* decoded = nullptr;
  int volume = kFullVolume;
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

Uint32 LittleEndian32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  const auto byte = [&](size_t i) { return Uint32{static_cast<Uint8>(bytes[at + i])}; };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

// True when the bytes from `at` on begin with `text` (a head too short has no such bytes).
bool HasAt(const std::string& head, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return at <= head.size() && head.compare(at, length, text) == 0;
}

// The sample rate in a WAV file's format chunk, or 0. Chunks are walked from the first.
Uint32 WavSampleRate(const std::string& head) {
  size_t at = 12;  // after "RIFF", the size and "WAVE"
  while (at + 8 <= head.size()) {
    const Uint32 size = LittleEndian32(head, at + 4);
    if (HasAt(head, at, "fmt ")) return LittleEndian32(head, at + 12);
    if (size > head.size()) return 0;
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return 0;
}

// The sample rate in an Ogg Vorbis file's identification header (first page), or 0.
Uint32 OggVorbisSampleRate(const std::string& head) {
  constexpr size_t kSegmentCountAt = 26;
  if (head.size() <= kSegmentCountAt) return 0;
  const size_t packet = kSegmentCountAt + 1 + static_cast<Uint8>(head[kSegmentCountAt]);
  if (!HasAt(head, packet, "\x01vorbis")) return 0;
  return LittleEndian32(head, packet + 12);  // after the version and the channel count
}

bool IsMp3(const std::string& head) {
  if (HasAt(head, 0, "ID3")) return true;
  return head.size() >= 2 && static_cast<Uint8>(head[0]) == 0xFF &&
         (static_cast<Uint8>(head[1]) & 0xE0) == 0xE0;
}

// The formats the kit plays, found from the content; MUS_NONE for any other file, with
// the reason in SDL's error. WAV and Ogg Vorbis must give a sample rate in range (MP3's
// rates are all within it by the format).
Mix_MusicType SoundFormat(const std::string& head) {
  Uint32 rate = 0;
  Mix_MusicType format = MUS_NONE;
  if (HasAt(head, 0, "RIFF") && HasAt(head, 8, "WAVE")) {
    format = MUS_WAV;
    rate = WavSampleRate(head);
  } else if (HasAt(head, 0, "OggS")) {
    format = MUS_OGG;
    rate = OggVorbisSampleRate(head);
  } else if (IsMp3(head)) {
    return MUS_MP3;
  } else {
    SDL_SetError("not a WAV, Ogg Vorbis or MP3 file");
    return MUS_NONE;
  }
  if (rate < kLowestSampleRate || rate > kHighestSampleRate) {
    SDL_SetError("sample rate %u Hz outside %u to %u Hz", static_cast<unsigned>(rate),
                 static_cast<unsigned>(kLowestSampleRate),
                 static_cast<unsigned>(kHighestSampleRate));
    return MUS_NONE;
  }
  return format;
}

// True when the file is a WAV, Ogg Vorbis or MP3 file at a usual sample rate whose decoded
// chunk stays within kLargestChunkBytes. The length comes from opening the file as a
// stream, which reads its headers and frame index but decodes no sound.
bool SoundFileAcceptable(const char* path) {
  SDL_RWops* file = KitOpenDataStream(path);
  if (file == nullptr) return false;
  std::string head(kHeadBytes, '\0');
  head.resize(SDL_RWread(file, head.data(), 1, head.size()));
  const Mix_MusicType format = SoundFormat(head);
  if (format == MUS_NONE || SDL_RWseek(file, 0, RW_SEEK_SET) != 0) {
    SDL_RWclose(file);
    return false;
  }
  Mix_Music* stream = Mix_LoadMUSType_RW(file, format, SDL_TRUE);  // closes the file
  if (stream == nullptr) return false;
  const double seconds = Mix_MusicDuration(stream);
  Mix_FreeMusic(stream);
  if (!(seconds >= 0)) {
    SDL_SetError("length unknown");
    return false;
  }
  if (seconds * kMixerFrequency * kMixerFrameBytes > kLargestChunkBytes) {
    SDL_SetError("%.0f seconds long, more than the kit decodes", seconds);
    return false;
  }
  return true;
}

// The decoding thread: each queued sound decoded whole into a chunk in the mixer's format.
int DecodeQueuedSounds(void* /*unused*/) {
  std::unique_lock<std::mutex> lock(DecodeMutex);
  for (;;) {
    DecodeQueued.wait(lock, [] { return DecoderStopping || !DecodeQueue.empty(); });
    if (DecoderStopping) {
      return 0;
    }
    Decoded_Sound* sound = DecodeQueue.front();
    DecodeQueue.pop_front();
    lock.unlock();
    SDL_RWops* file = KitOpenDataStream(sound->path.c_str());
    Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, SDL_TRUE) : nullptr;  // closes it
    if (chunk == nullptr) KitReportLoadFailure("sound", sound->path.c_str());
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
  DecodeQueued.notify_all();
  if (Decoder != nullptr) SDL_WaitThread(Decoder, nullptr);
  Decoder = nullptr;
  DecoderStopping = false;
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
  if (!SoundFileAcceptable(path)) return nullptr;
  auto decoded = std::make_unique<Decoded_Sound>();
  decoded->path = path;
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
  for (const auto& decoded : DecodedSounds) Mix_FreeChunk(decoded->chunk);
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
int KitSoundChannelCount() { return MixerOpen ? Mix_AllocateChannels(-1) : 0; }
