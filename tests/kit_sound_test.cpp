// The kit's sound on the dummy audio driver: handles, copies, refused handles, the log of
// calls and the volume curve; and on SDL's disk audio driver, what a switch sounds like.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// A short 8-bit mono PCM WAV file: a square wave of `samples` samples at `rate` Hz.
std::string TinyWav(int samples, std::uint32_t rate = 8000) {
  std::string wav = "RIFF";
  AppendLittleEndian(wav, 36 + static_cast<std::uint32_t>(samples), 4);
  wav += "WAVEfmt ";
  AppendLittleEndian(wav, 16, 4);    // format chunk size
  AppendLittleEndian(wav, 1, 2);     // PCM
  AppendLittleEndian(wav, 1, 2);     // mono
  AppendLittleEndian(wav, rate, 4);  // samples a second
  AppendLittleEndian(wav, rate, 4);  // bytes a second
  AppendLittleEndian(wav, 1, 2);     // block align
  AppendLittleEndian(wav, 8, 2);     // bits a sample
  wav += "data";
  AppendLittleEndian(wav, static_cast<std::uint32_t>(samples), 4);
  for (int i = 0; i < samples; ++i)
    wav.push_back(static_cast<char>((i / 20) % 2 != 0 ? 0xC0 : 0x40));
  return wav;
}

// 400 s of 8 kHz mono pass the kit's 64 MB once decoded at the mixer's 44.1 kHz stereo.
constexpr int kPastTheBudgetSeconds = 400;

class KitSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    folder_.WriteFile("sound/beep.wav", TinyWav(800));
    KitTestClearSoundLog();
  }
  TempDataDir folder_;
  HeadlessKit kit_;
};

TEST_F(KitSound, CallsAreLoggedInOrderRefusedOnesToo) {
  const int handle = KitLoadSound("sound/beep.wav", 3, -1);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(KitTestSoundPath(handle), "sound/beep.wav");
  EXPECT_EQ(KitSetSoundVolume(183, handle), 0);
  EXPECT_EQ(KitPlaySound(handle, kKitPlayLoop, 1), 0);
  EXPECT_EQ(KitStopSound(handle), 0);
  EXPECT_EQ(KitLoadSound("sound/missing.ogg", 3, -1), -1);
  EXPECT_EQ(KitPlaySound(0, kKitPlayBackground, 1), -1);
  EXPECT_EQ(KitSetSoundVolume(255, -1), -1);
  EXPECT_EQ(KitStopSound(handle + 50), -1);
  using Kind = KitTestSoundEvent;
  const auto& log = KitTestSoundLog();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].kind, Kind::kLoad);
  EXPECT_EQ(log[0].handle, handle);
  EXPECT_EQ(log[0].arg, 3);
  EXPECT_EQ(log[0].path, "sound/beep.wav");
  EXPECT_EQ(log[1].kind, Kind::kVolume);
  EXPECT_EQ(log[1].arg, 183);
  EXPECT_EQ(log[2].kind, Kind::kPlay);
  EXPECT_EQ(log[2].arg, kKitPlayLoop);
  EXPECT_EQ(log[2].fromStart, 1);
  EXPECT_EQ(log[3].kind, Kind::kStop);
  EXPECT_EQ(log[4].kind, Kind::kLoad);
  EXPECT_EQ(log[4].handle, -1);
  EXPECT_EQ(log[4].path, "sound/missing.ogg");
  EXPECT_EQ(log[5].handle, 0);
  EXPECT_EQ(log[6].handle, -1);
  EXPECT_EQ(log[7].handle, handle + 50);
  KitTestClearSoundLog();
  EXPECT_TRUE(KitTestSoundLog().empty());
}

TEST_F(KitSound, EveryCopyOfManySoundsGetsAChannel) {
  // SDL_mixer starts with 8 channels; five sounds of three copies need fifteen.
  int handles[5];
  for (int i = 0; i < 5; ++i) {
    const std::string name = "sound/beep" + std::to_string(i) + ".wav";
    folder_.WriteFile(name, TinyWav(800 + i));
    handles[i] = KitLoadSound(name.c_str(), 3, -1);
    ASSERT_GT(handles[i], 0);
  }
  EXPECT_EQ(KitTestSoundChannelCount(), 15);
  for (int handle : handles) {
    for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(KitPlaySound(handle, kKitPlayLoop, 1), 0);
  }
  for (int handle : handles) EXPECT_EQ(KitStopSound(handle), 0);
  EXPECT_EQ(KitPlaySound(handles[0], 2, 1), -1);  // no such play type
}

TEST_F(KitSound, BrokenFilesAreRefused) {
  folder_.WriteFile("sound/broken.wav", "RIFF....WAVEnonsense");
  EXPECT_EQ(KitLoadSound("sound/broken.wav", 3, -1), -1);
  EXPECT_EQ(KitLoadSound(nullptr, 3, -1), -1);
  EXPECT_EQ(KitTestSoundPath(-1), "");
}

TEST_F(KitSound, LoadingAgainSharesTheSoundAndItsChannels) {
  // The game loads the mini-game's sounds at every encounter and never frees a handle.
  const int first = KitLoadSound("sound/beep.wav", 3, -1);
  ASSERT_GT(first, 0);
  const int channels = KitTestSoundChannelCount();
  int last = first;
  for (int load = 0; load < 200; ++load) {
    const int handle = KitLoadSound("sound/beep.wav", 3, -1);
    ASSERT_GT(handle, last);
    last = handle;
  }
  EXPECT_EQ(KitTestSoundChannelCount(), channels);
  EXPECT_EQ(KitPlaySound(first, kKitPlayLoop, 1), 0);
  EXPECT_EQ(KitPlaySound(last, kKitPlayBackground, 1), 0);
  EXPECT_EQ(KitTestSoundPath(last), "sound/beep.wav");
  // Another file, or the same one changed on disk, is decoded and gets channels of its own.
  folder_.WriteFile("sound/beep.wav", TinyWav(1600));
  EXPECT_GT(KitLoadSound("sound/beep.wav", 3, -1), last);
  EXPECT_EQ(KitTestSoundChannelCount(), channels + 3);
}

// Sounds are decoded on a background thread, one after another, after their handles are
// handed out; a sound played before it is decoded goes before those only loaded. A copy
// played before its sound is decoded starts once it is, unless the sound was stopped.
TEST_F(KitSound, CopiesPlayedBeforeDecodingStartOnceDecodedUnlessStopped) {
  folder_.WriteFile("sound/long.wav", TinyWav(8000 * 50));  // keeps the decoder busy a while
  folder_.WriteFile("sound/loaded.wav", TinyWav(8000 * 100));
  folder_.WriteFile("sound/stopped.wav", TinyWav(1600));
  folder_.WriteFile("sound/last.wav", TinyWav(2400));
  ASSERT_GT(KitLoadSound("sound/long.wav", 1, -1), 0);
  const int loaded = KitLoadSound("sound/loaded.wav", 1, -1);
  const int played = KitLoadSound("sound/beep.wav", 3, -1);
  const int stopped = KitLoadSound("sound/stopped.wav", 3, -1);
  const int last = KitLoadSound("sound/last.wav", 3, -1);
  EXPECT_EQ(KitPlaySound(played, kKitPlayLoop, 1), 0);
  EXPECT_EQ(KitPlaySound(stopped, kKitPlayLoop, 1), 0);
  EXPECT_EQ(KitStopSound(stopped), 0);
  EXPECT_EQ(KitPlaySound(last, kKitPlayLoop, 1), 0);
  // The decoder's low priority lets a busy machine stretch this: the limit guards a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (KitTestSoundCopiesPlaying(played) + KitTestSoundCopiesPlaying(last) < 2 &&
         std::chrono::steady_clock::now() < giveUp) {
    KitPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(KitTestSoundCopiesPlaying(last), 1);
  EXPECT_EQ(KitTestSoundCopiesPlaying(played), 1);
  EXPECT_EQ(KitTestSoundCopiesPlaying(stopped), 0);
  EXPECT_FALSE(KitTestSoundDecoded(loaded)) << "a sound only loaded was decoded first";
}

// Hostile files under a sound's name: refused from their first bytes (a 1 Hz WAV would be
// resampled 44100 times over), each with a line on stderr.
TEST_F(KitSound, HostileFilesAreRefusedWithTheirReason) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"sound/one_hertz.wav", TinyWav(2000, 1), "sample rate"},
      {"sound/fast.wav", TinyWav(2000, 10000000), "sample rate"},
      {"sound/notes.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14), "not a WAV"},
      {"sound/broken.ogg", "OggS\0\2", "sample rate"},
      {"sound/short.wav", "RIFF\x04", "not a WAV"},  // too short to hold what it names
      {"sound/cut.ogg", std::string("OggS\0\2\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF", 27),
       "sample rate"},
  };
  for (const auto& hostile : cases) {
    folder_.WriteFile(hostile.name, hostile.bytes);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KitLoadSound(hostile.name, 3, -1), -1) << hostile.name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(hostile.name), std::string::npos) << said;
    EXPECT_NE(said.find(hostile.reason), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  EXPECT_GT(KitLoadSound("sound/beep.wav", 3, -1), 0);  // the kit goes on loading
}

// Xlib ends the process through exit() when the X server goes away, and so does a box
// answered after the window closed: the end is orderly even while sounds are being decoded.
TEST(KitSoundExit, ExitWhileDecodingEndsTheProcessCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loadSoundsAndExit = [] {
    TempDataDir folder;
    HeadlessKit kit;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "sound/long" + std::to_string(i) + ".wav";
      folder.WriteFile(name, TinyWav(8000 * 200));
      if (KitLoadSound(name.c_str(), 1, -1) <= 0) std::_Exit(3);
    }
    std::exit(0);
  };
  EXPECT_EXIT(loadSoundsAndExit(), ::testing::ExitedWithCode(0), "");
}

// What SDL's disk audio driver records, as the kit's mixer makes it: 44.1 kHz, 16-bit
// stereo, in buffers of 1024 frames, in step with the clock.
constexpr int kRecordRate = 44100;
constexpr int kRecordBuffer = 1024;

// A loud steady tone, 16-bit stereo at the mixer's rate: a cosine of 64 frames a period.
// It opens on its crest, and since the mixer starts and halts a sound at the edges of its
// buffers, a whole number of periods apart, every start and halt meets it on its crest:
// a step of the tone's full height unless it is ramped.
constexpr int kTonePeriod = 64;
constexpr double kToneHeight = 16000;
std::vector<std::int16_t> ToneSamples() {
  std::vector<std::int16_t> samples;
  for (int frame = 0; frame < kTonePeriod * 100; ++frame) {
    const double value = kToneHeight * std::cos(2 * M_PI * frame / kTonePeriod);
    samples.insert(samples.end(), 2, static_cast<std::int16_t>(std::lround(value)));
  }
  return samples;
}
std::string WavFile(const std::vector<std::int16_t>& stereo) {
  const auto bytes = static_cast<std::uint32_t>(stereo.size() * 2);
  std::string wav = "RIFF";
  AppendLittleEndian(wav, 36 + bytes, 4);
  wav += "WAVEfmt ";
  AppendLittleEndian(wav, 16, 4);
  AppendLittleEndian(wav, 1, 2);            // PCM
  AppendLittleEndian(wav, 2, 2);            // stereo
  AppendLittleEndian(wav, kRecordRate, 4);  // no rate conversion
  AppendLittleEndian(wav, kRecordRate * 4, 4);
  AppendLittleEndian(wav, 4, 2);   // block align
  AppendLittleEndian(wav, 16, 2);  // bits a sample
  wav += "data";
  AppendLittleEndian(wav, bytes, 4);
  for (std::int16_t sample : stereo) AppendLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
  return wav;
}
int LargestStep(const std::vector<std::int16_t>& stereo) {
  int largest = 0;
  for (size_t i = 2; i < stereo.size(); ++i)
    largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
  return largest;
}

// The kit started on the disk audio driver, recording into the data folder.
class KitSoundRecorded : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveEnvironment("SDL_AUDIODRIVER", &driver_);
    SaveEnvironment("SDL_DISKAUDIOFILE", &file_);
    recording_ = folder_.path() + "/recording.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
    folder_.WriteFile("sound/tone.wav", WavFile(ToneSamples()));
  }
  void TearDown() override {
    kit_.reset();
    RestoreEnvironment("SDL_AUDIODRIVER", driver_);
    RestoreEnvironment("SDL_DISKAUDIOFILE", file_);
  }
  // A fresh recording from a fresh start of the kit.
  bool StartRecording() {
    kit_.reset();
    kit_.emplace();
    return kit_->started();
  }
  static void SaveEnvironment(const char* name, std::optional<std::string>* saved) {
    const char* value = std::getenv(name);
    if (value != nullptr) *saved = value;
  }
  static void RestoreEnvironment(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  long RecordedFrames() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(recording_, error);
    return error ? 0 : static_cast<long>(bytes / 4);
  }
  // Waits for the driver to record that many more frames (a guard stops a stalled driver).
  void Record(long frames) const {
    const long until = RecordedFrames() + frames;
    for (int wait = 0; wait < 5000 && RecordedFrames() < until; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The whole recording, once the kit has shut down.
  std::vector<std::int16_t> Recording() {
    kit_.reset();
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                             (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
  }
  TempDataDir folder_;
  std::optional<HeadlessKit> kit_;
  std::string recording_;
  std::optional<std::string> driver_, file_;
};

// The tone starts, is switched as the game switches its music, and ends: as heard, no step
// is larger than the tone's own (a halt or a start on the crest without a ramp is ten times
// as large), and a copy stopped or cut is free at once.
TEST_F(KitSoundRecorded, StartsAndHaltsMidWaveAreRampedNotTicks) {
  const struct {
    const char* name;
    std::function<void(int tone)> switchTone;
  } cases[] = {
      {"stopped", [](int tone) { EXPECT_EQ(KitStopSound(tone), 0); }},
      {"played again from its start while it plays",
       [](int tone) {
         EXPECT_EQ(KitPlaySound(tone, kKitPlayLoop, kKitFromStart), 0);
         EXPECT_EQ(KitTestSoundCopiesPlaying(tone), 1);
       }},
      {"stopped and played again in the same frame",
       [](int tone) {
         EXPECT_EQ(KitStopSound(tone), 0);
         EXPECT_EQ(KitTestSoundCopiesPlaying(tone), 0);  // its fading tail is no copy
         EXPECT_EQ(KitPlaySound(tone, kKitPlayLoop, kKitFromStart), 0);
         EXPECT_EQ(KitTestSoundCopiesPlaying(tone), 1);
       }},
  };
  const int toneStep = LargestStep(ToneSamples());
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ASSERT_TRUE(StartRecording());
    const int tone = KitLoadSound("sound/tone.wav", 1, -1);
    ASSERT_GT(tone, 0);
    ASSERT_EQ(KitPlaySound(tone, kKitPlayLoop, kKitFromStart), 0);
    for (int pump = 0; pump < 1000 && KitTestSoundCopiesPlaying(tone) == 0; ++pump) {
      KitPumpMessages();  // starts it once it is decoded
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(KitTestSoundCopiesPlaying(tone), 1);
    Record(8 * kRecordBuffer);
    each.switchTone(tone);
    KitPumpMessages();
    Record(8 * kRecordBuffer);
    EXPECT_EQ(KitStopSound(tone), 0);
    EXPECT_EQ(KitTestSoundCopiesPlaying(tone), 0);
    Record(4 * kRecordBuffer);
    const std::vector<std::int16_t> heard = Recording();
    ASSERT_GT(heard.size(), 20u * kRecordBuffer);
    int loudest = 0;
    for (std::int16_t sample : heard) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, kToneHeight * 0.99) << "the tone was heard";
    EXPECT_EQ(heard.back(), 0) << "and it ended";
    EXPECT_LE(LargestStep(heard), toneStep * 1.01) << "the tone's own steps are " << toneStep;
  }
}

// Files whose headers promise a short sound but that hold more than the kit decodes: the
// decoding stops at the budget and refuses the sound with a line on stderr, and meanwhile
// the mixer stays free: the game stops sounds (and plays them) while the decoder works.
TEST_F(KitSound, LongerThanTheBudgetIsRefusedWhileDecodingWhateverTheHeadersClaim) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"sound/two_seconds.ogg", SilentOgg(kPastTheBudgetSeconds, 2)},
      {"sound/hundred_frames.mp3", SilentMp3(kPastTheBudgetSeconds, 100)},
      {"sound/long.wav", TinyWav(kSilentSoundRate * kPastTheBudgetSeconds)},
  };
  const int beep = KitLoadSound("sound/beep.wav", 1, -1);
  ASSERT_EQ(KitPlaySound(beep, kKitPlayWait, 1), 0);
  for (const auto& lying : cases) {
    SCOPED_TRACE(lying.name);
    ASSERT_FALSE(lying.bytes.empty());
    folder_.WriteFile(lying.name, lying.bytes);
    ::testing::internal::CaptureStderr();
    const int handle = KitLoadSound(lying.name, 1, -1);
    ASSERT_GT(handle, 0);  // nothing in its first bytes refuses it
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the decoder at work
    EXPECT_EQ(KitStopSound(beep), 0);                            // waits for the mixer's lock
    EXPECT_EQ(KitPlaySound(beep, kKitPlayBackground, 1), 0);
    EXPECT_FALSE(KitTestSoundDecoded(handle)) << "the mixer waited for the decoding";
    EXPECT_TRUE(KitTestSoundSamples(handle).empty());  // waits for the decoding to end
    EXPECT_EQ(KitPlaySound(handle, kKitPlayWait, 1), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(lying.name), std::string::npos) << said;
    EXPECT_NE(said.find("more than 64 MB once decoded"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

TEST(KitSoundVolume, LogarithmicCurveFromSilenceToFull) {
  EXPECT_EQ(KitTestMixerVolume(0), 0);
  EXPECT_EQ(KitTestMixerVolume(-20), 0);
  EXPECT_EQ(KitTestMixerVolume(255), 128);
  EXPECT_EQ(KitTestMixerVolume(183), 25);  // -14.1 dB
  EXPECT_EQ(KitTestMixerVolume(1), 0);     // -49.8 dB: below one mixer step
  int previous = 0;
  for (int volume = 0; volume <= 255; ++volume) {
    const int mixer = KitTestMixerVolume(volume);
    ASSERT_GE(mixer, previous) << volume;
    previous = mixer;
  }
}

TEST(KitSoundVolume, NothingLoadsBeforeStartUp) {
  EXPECT_EQ(KitLoadSound("sound/beep.wav", 3, -1), -1);
  EXPECT_EQ(KitPlaySound(1, kKitPlayLoop, 1), -1);
}

}  // namespace
