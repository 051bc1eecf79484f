// Sound files that lie about their length, made here: long stretches of silence at
// kSilentSoundRate, mono, whose headers claim a short sound. For the sound tests and the
// sound start-up benchmark; they need nothing of GoogleTest.
#pragma once

#include <cstdint>
#include <string>

constexpr int kSilentSoundRate = 8000;  // Hz

// An Ogg Vorbis file of `seconds` of silence whose last page claims `claimedSeconds`.
std::string SilentOgg(int seconds, int claimedSeconds);

// An MP3 file of `seconds` of silence led by an Info frame that claims `claimedFrames`.
std::string SilentMp3(int seconds, std::uint32_t claimedFrames);
