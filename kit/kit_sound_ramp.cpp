// Each play started here carries an effect that follows where in its chunk the channel has
// got to (and ramps a mid-wave opening in). When the play ends, SDL_mixer calls the
// effect's done callback under its lock: a play that did not end at its chunk's end leaves
// a tail, which the post-mix callback mixes in from that place, fading to silence. All the
// state the mixer reads is touched only under its lock, or while no effect refers to it.
#include "kit/kit_sound_ramp.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRampMilliseconds = 5;
constexpr int kMostTails = 64;  // more halts than this within one ramp end abruptly

// One play of a channel, as its effect sees it pass.
struct Channel_Play {
  const Mix_Chunk* chunk = nullptr;
  bool looping = false;
  int volume = MIX_MAX_VOLUME;  // the channel's, the chunk's and the master volume in one
  Uint32 position = 0;          // bytes into the chunk
  long framesMixed = 0;
  long rampInFrames = 0;  // 0: the sound opens quietly and plays as it is
};

// What goes on sounding of a halted play.
struct Sound_Tail {
  const Mix_Chunk* chunk = nullptr;  // nullptr: the slot is free
  bool looping = false;
  int volume = 0;
  Uint32 position = 0;
  int framesLeft = 0;
};

struct Mixer_Format {
  int channels = 2;
  int frameBytes = 4;  // 16-bit samples, one per channel
  int rampFrames = 1;
};

Mixer_Format Format;
bool RampsOn = false;
std::vector<std::unique_ptr<Channel_Play>> Plays;  // by channel, each at a fixed address
std::array<Sound_Tail, kMostTails> Tails;

Sint16 ClampedSample(long long value) {
  return static_cast<Sint16>(std::clamp<long long>(value, -32768, 32767));
}

const Sint16* SamplesAt(const Mix_Chunk& chunk, Uint32 position) {
  return reinterpret_cast<const Sint16*>(chunk.abuf + position);
}

// The effect: ramps a mid-wave opening in, and counts where the play has got to.
void SDLCALL FollowPlay(int /*channel*/, void* stream, int length, void* data) {
  Channel_Play& play = *static_cast<Channel_Play*>(data);
  Sint16* samples = static_cast<Sint16*>(stream);
  const int frames = length / Format.frameBytes;
  for (int frame = 0; frame < frames && play.framesMixed + frame < play.rampInFrames; ++frame) {
    const long gain = play.framesMixed + frame;  // over rampInFrames
    for (int c = 0; c < Format.channels; ++c) {
      Sint16& sample = samples[frame * Format.channels + c];
      sample = static_cast<Sint16>(sample * gain / play.rampInFrames);
    }
  }
  play.framesMixed += frames;
  const Uint32 end = play.chunk->alen;
  play.position += static_cast<Uint32>(length);
  play.position = play.looping ? play.position % end : std::min(play.position, end);
}

// The effect's done callback, under the mixer's lock: the play is over.
void SDLCALL LeaveTail(int /*channel*/, void* data) {
  const Channel_Play& play = *static_cast<const Channel_Play*>(data);
  if (play.framesMixed == 0) return;                               // nothing was heard
  if (!play.looping && play.position >= play.chunk->alen) return;  // it ended by itself
  for (Sound_Tail& tail : Tails) {
    if (tail.chunk != nullptr) continue;
    tail = {play.chunk, play.looping, play.volume, play.position, Format.rampFrames};
    return;
  }
}

// Adds the tail to the mix, its gain falling from 1 to 1 / rampFrames.
void MixTail(Sound_Tail& tail, Sint16* out, int frames) {
  const long long scale = static_cast<long long>(MIX_MAX_VOLUME) * Format.rampFrames;
  for (int frame = 0; frame < frames && tail.framesLeft > 0; ++frame) {
    if (tail.position + static_cast<Uint32>(Format.frameBytes) > tail.chunk->alen) {
      if (!tail.looping) break;
      tail.position = 0;
    }
    const Sint16* in = SamplesAt(*tail.chunk, tail.position);
    for (int c = 0; c < Format.channels; ++c) {
      Sint16& mixed = out[frame * Format.channels + c];
      mixed = ClampedSample(mixed +
                            in[c] * static_cast<long long>(tail.volume) * tail.framesLeft / scale);
    }
    tail.position += static_cast<Uint32>(Format.frameBytes);
    --tail.framesLeft;
  }
  if (tail.framesLeft == 0 || (!tail.looping && tail.position >= tail.chunk->alen))
    tail = Sound_Tail{};
}

void SDLCALL MixTails(void* /*data*/, Uint8* stream, int length) {
  Sint16* out = reinterpret_cast<Sint16*>(stream);
  const int frames = length / Format.frameBytes;
  for (Sound_Tail& tail : Tails) {
    if (tail.chunk != nullptr) MixTail(tail, out, frames);
  }
}

// True when the chunk's first frame steps from silence by more than any step within the
// ramp's length after it: a loop with its tail folded onto its start, or a cut sound.
bool OpensMidWave(const Mix_Chunk& chunk) {
  const long frames = std::min<long>(chunk.alen / Format.frameBytes, Format.rampFrames);
  if (frames < 2) return false;
  const Sint16* samples = SamplesAt(chunk, 0);
  int opening = 0, within = 0;
  for (int c = 0; c < Format.channels; ++c) opening = std::max(opening, std::abs(samples[c]));
  for (long i = Format.channels; i < frames * Format.channels; ++i)
    within = std::max(within, std::abs(samples[i] - samples[i - Format.channels]));
  return opening > within;
}

Channel_Play& PlayOf(int channel) {
  while (Plays.size() <= static_cast<size_t>(channel))
    Plays.push_back(std::make_unique<Channel_Play>());
  return *Plays[static_cast<size_t>(channel)];
}

}  // namespace

void KitStartSoundRamps() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  RampsOn = Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS;
  if (!RampsOn) return;  // plain halts and starts
  Format.channels = channels;
  Format.frameBytes = channels * static_cast<int>(sizeof(Sint16));
  Format.rampFrames = std::max(1, frequency * kRampMilliseconds / 1000);
  Tails.fill(Sound_Tail{});
  Mix_SetPostMix(MixTails, nullptr);
}

void KitStopSoundRamps() {
  if (RampsOn) Mix_SetPostMix(nullptr, nullptr);
  RampsOn = false;
  Tails.fill(Sound_Tail{});
  Plays.clear();
}

int KitPlayChannelRamped(int channel, Mix_Chunk* chunk, int loops) {
  if (!RampsOn || channel < 0 || chunk == nullptr || chunk->alen == 0)
    return Mix_PlayChannel(channel, chunk, loops);
  // The channel's last play leaves its tail and its effect; with none left, the mixer
  // reads nothing of the channel's record until the new effect is registered.
  Mix_HaltChannel(channel);
  Mix_UnregisterAllEffects(channel);
  Channel_Play& play = PlayOf(channel);
  play = Channel_Play{};
  play.chunk = chunk;
  play.looping = loops != 0;
  play.volume = Mix_MasterVolume(-1) * Mix_Volume(channel, -1) * chunk->volume /
                (MIX_MAX_VOLUME * MIX_MAX_VOLUME);
  play.rampInFrames = OpensMidWave(*chunk) ? Format.rampFrames : 0;
  Mix_RegisterEffect(channel, FollowPlay, LeaveTail, &play);
  const int played = Mix_PlayChannel(channel, chunk, loops);
  if (played < 0) Mix_UnregisterAllEffects(channel);
  return played;
}
