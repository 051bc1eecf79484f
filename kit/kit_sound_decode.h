// Decoding sound files into the mixer's format, for the kit's sound module only. Nothing
// here touches the mixer, so decoding never holds the audio lock that playing waits for.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <string>

enum class Kit_Sound_Format { kNone, kWav, kOggVorbis, kMp3 };

// The sound file's format from its first bytes, checking what can be checked there (a
// sample rate in range); kNone for any other file, with the reason in SDL's error.
Kit_Sound_Format KitSoundFileFormat(const std::string& head);

// The sample format, rate and channels that decoded sound is converted to.
struct Kit_Pcm_Format {
  int frequency = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
};

// Decoded sound: `size` bytes in the mixer's format, from SDL_malloc.
struct Kit_Pcm {
  Uint8* bytes = nullptr;
  size_t size = 0;
};

// Decodes the file whole into `target`'s format, a block at a time. Whatever the file's
// headers say, no more than `budget` bytes are ever held: a sound that decodes past it is
// refused there. False, with the reason in SDL's error, when the file cannot be decoded,
// is too long, or `cancel` was set meanwhile.
bool KitDecodeSoundFile(const char* path, Kit_Sound_Format format, const Kit_Pcm_Format& target,
                        size_t budget, const std::atomic<bool>& cancel, Kit_Pcm* pcm);
