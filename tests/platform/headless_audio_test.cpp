/*
 * Checks loading, channels, volumes and music on a headless platform. The fixture writes a
 * synthesised half-second WAV file, and a second file that only begins like one, before the
 * platform starts. Nothing waits for real time: the clock advances with each presented frame, so a
 * test lets a sound run out by presenting frames.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using platform_test::HeadlessTest;

// A mono 16-bit PCM WAV file of the given length, a quiet square wave.
std::string wavFile(double seconds, int rate = 22050) {
  // Cut to whole samples: 0.5 s at 22050 per second gives 11025 samples, or 22050 bytes of data.
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::string out;
  // RIFF numbers are stored lowest byte first; shifting gives that order whatever the machine's
  // own.
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  // The size leaves out the eight bytes of the tag and the size field itself: 36 bytes of
  // remaining header plus the samples, 22086 for the half-second file.
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  // The sign flips every 50 samples, between -2048 (0xf800 as a signed value) and 2048, which is
  // about 220 Hz at the default rate.
  for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0800 : 0xf800);
  return out;
}

class HeadlessAudioTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // The outer data folder is the configured data directory; the inner one belongs to the names
    // the tests ask for, such as "data/sounds/beep".
    platform_test::writeFile(data() / "data" / "sounds" / "beep.wav", wavFile(0.5));
    platform_test::writeFile(data() / "data" / "sounds" / "noise.wav", "RIFF but not really");
    HeadlessTest::SetUp();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) platform->renderer().present();
  }
};

TEST_F(HeadlessAudioTest, SamplesLoadWithOrWithoutTheirExtension) {
  platform::Audio& audio = platform->audio();
  const platform::SampleId bare = audio.loadSample("data/sounds/beep");
  EXPECT_NE(bare, 0u);
  EXPECT_EQ(audio.loadSample("data/sounds/beep"), bare) << "loaded once";
  EXPECT_NE(audio.loadSample("data/sounds/beep.wav"), 0u);
  EXPECT_NE(audio.loadSample("data/sounds/beep.caf"), 0u) << "another platform's extension finds ours";
  EXPECT_EQ(audio.loadSample("data/sounds/missing"), 0u);
  EXPECT_EQ(audio.loadSample("data/sounds/noise"), 0u) << "a file that does not decode";
  EXPECT_EQ(audio.loadSample("../beep"), 0u);
  // 0 is what a failed load returns, and playing it gives -1 instead of a channel.
  EXPECT_EQ(audio.play(0, 1.0f, false), -1);
}

TEST_F(HeadlessAudioTest, ChannelsFollowTheSteppedClock) {
  platform::Audio& audio = platform->audio();
  const platform::SampleId beep = audio.loadSample("data/sounds/beep");
  ASSERT_NE(beep, 0u);
  const platform::ChannelId first = audio.play(beep, 1.0f, false);
  const platform::ChannelId second = audio.play(beep, 0.5f, false);
  const platform::ChannelId looped = audio.play(beep, 1.0f, true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(looped, 2);
  frames(24);  // 0.4 s
  EXPECT_TRUE(audio.isPlaying(first));
  EXPECT_TRUE(audio.isPlaying(second));
  audio.stop(second);
  EXPECT_FALSE(audio.isPlaying(second));
  // 24 + 18 = 42 frames of 1/60 s make 0.7 s, past the end of the half-second sample.
  frames(18);  // 0.7 s
  EXPECT_FALSE(audio.isPlaying(first)) << "a half-second sample is over";
  EXPECT_TRUE(audio.isPlaying(looped));
  // Channels 0 (run out) and 1 (stopped) are both free here, while 2 still loops.
  EXPECT_EQ(audio.play(beep, 1.0f, false), 0) << "the lowest free channel again";
  audio.stop(looped);
  EXPECT_FALSE(audio.isPlaying(looped));
  EXPECT_FALSE(audio.isPlaying(-1));
  EXPECT_FALSE(audio.isPlaying(1000));
}

TEST_F(HeadlessAudioTest, VolumesAreClampedAndMusicPlays) {
  platform::Audio& audio = platform->audio();
  audio.setEffectVolume(1.5f);
  EXPECT_FLOAT_EQ(audio.effectVolume(), 1.0f);
  audio.setEffectVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.effectVolume(), 0.25f);
  audio.setMusicVolume(-1.0f);
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
  EXPECT_TRUE(audio.playMusic("data/sounds/beep", true));
  EXPECT_FALSE(audio.playMusic("data/sounds/missing", true));
  audio.stopMusic();
}

// Every run starts the same music: played again it is not read again (here its file no longer
// decodes), while other music is read anew.
TEST_F(HeadlessAudioTest, MusicPlayedAgainIsNotReadAgain) {
  platform::Audio& audio = platform->audio();
  platform_test::writeFile(data() / "data" / "sounds" / "theme.wav", wavFile(0.5));
  ASSERT_TRUE(audio.playMusic("data/sounds/theme", true));
  audio.stopMusic();
  platform_test::writeFile(data() / "data" / "sounds" / "theme.wav", "RIFF but not really");
  EXPECT_TRUE(audio.playMusic("data/sounds/theme", true)) << "played from what was loaded";
  EXPECT_TRUE(audio.playMusic("data/sounds/beep", false));
  EXPECT_FALSE(audio.playMusic("data/sounds/theme", true)) << "read anew after other music";
  EXPECT_FALSE(audio.playMusic("data/sounds/noise", true));
  EXPECT_TRUE(audio.playMusic("data/sounds/beep", false));
  audio.stopMusic();
  // By now no music is left to stop, and the call has to cope with that.
  audio.stopMusic();
}

}  // namespace
