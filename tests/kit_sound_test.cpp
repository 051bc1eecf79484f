// The kit's sound on the dummy audio driver: handles, copies, refused handles, the log of
// calls and the volume curve.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

void PutLittleEndian(std::string* bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A short 8-bit mono PCM WAV file: a square wave of `samples` samples at 8000 Hz.
std::string TinyWav(int samples) {
  std::string wav = "RIFF";
  PutLittleEndian(&wav, 36 + static_cast<std::uint32_t>(samples), 4);
  wav += "WAVEfmt ";
  PutLittleEndian(&wav, 16, 4);    // format chunk size
  PutLittleEndian(&wav, 1, 2);     // PCM
  PutLittleEndian(&wav, 1, 2);     // mono
  PutLittleEndian(&wav, 8000, 4);  // samples a second
  PutLittleEndian(&wav, 8000, 4);  // bytes a second
  PutLittleEndian(&wav, 1, 2);     // block align
  PutLittleEndian(&wav, 8, 2);     // bits a sample
  wav += "data";
  PutLittleEndian(&wav, static_cast<std::uint32_t>(samples), 4);
  for (int i = 0; i < samples; ++i)
    wav.push_back(static_cast<char>((i / 20) % 2 != 0 ? 0xC0 : 0x40));
  return wav;
}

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
  for (int& handle : handles) {
    handle = KitLoadSound("sound/beep.wav", 3, -1);
    ASSERT_GT(handle, 0);
  }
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
