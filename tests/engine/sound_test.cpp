// The sound environment: sample caching and handles that never touch someone else's sound.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/sound/SoundEnvironment.h"

namespace {

// A mixer of two channels that hands out the lowest free one.
class FakeAudio : public platform::Audio {
 public:
  // Counts every request by path, failed ones too, and answers with the number of distinct paths
  // so far: 1 for the first, while 0 is kept for a failed load.
  platform::SampleId loadSample(const std::string& path) override {
    ++loads[path];
    return path.find("missing") != std::string::npos ? 0 : static_cast<platform::SampleId>(loads.size());
  }
  platform::ChannelId play(platform::SampleId, float volume, bool) override {
    // Taking the lowest free channel means that channel 0, once freed, goes to the very next
    // sound; with both channels taken the answer is -1.
    for (platform::ChannelId c = 0; c < 2; ++c)
      if (!busy.count(c)) {
        busy.insert(c);
        volumes[c] = volume;
        return c;
      }
    return -1;
  }
  void setChannelVolume(platform::ChannelId channel, float volume) override { volumes[channel] = volume; }
  void stop(platform::ChannelId channel) override { busy.erase(channel); }
  bool isPlaying(platform::ChannelId channel) const override { return busy.count(channel) != 0; }
  void setEffectVolume(float v) override { effect = v; }
  float effectVolume() const override { return effect; }
  bool playMusic(const std::string&, bool) override { return true; }
  void stopMusic() override {}
  void setMusicVolume(float v) override { music = v; }
  float musicVolume() const override { return music; }

  std::map<std::string, int> loads;
  std::set<platform::ChannelId> busy;
  std::map<platform::ChannelId, float> volumes;
  float effect = 1.0f, music = 1.0f;
};

TEST(SoundEnvironment, LoadsEachSampleOnce) {
  FakeAudio audio;
  engine::SoundEnvironment sound(audio);
  sound.preload("data/sounds/a");
  sound.play("data/sounds/a");
  // A failed load has to be remembered as well: the second play of this path may not ask the mixer
  // again.
  sound.play("data/sounds/missing");
  sound.play("data/sounds/missing");
  EXPECT_EQ(audio.loads["data/sounds/a"], 1);
  EXPECT_EQ(audio.loads["data/sounds/missing"], 1);
}

TEST(SoundEnvironment, HandlesControlTheirOwnSoundOnly) {
  FakeAudio audio;
  engine::SoundEnvironment sound(audio);
  const engine::SoundHandle first = sound.play("a", 0.5f, true);
  EXPECT_TRUE(first.playing());
  first.setVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.volumes[0], 0.25f);

  // The sound ends; a later sound gets the same channel.
  audio.busy.erase(0);
  EXPECT_FALSE(first.playing());
  const engine::SoundHandle second = sound.play("b", 1.0f, false);
  // Channel 0 is busy again, now with "b", so the handle cannot go by isPlaying alone; it has to
  // notice that the channel has changed hands.
  EXPECT_FALSE(first.playing());
  first.stop();
  first.setVolume(0.0f);
  EXPECT_TRUE(second.playing());
  // Still the volume that play gave the second sound; had the first handle reached the channel,
  // this would read 0.
  EXPECT_FLOAT_EQ(audio.volumes[0], 1.0f);
  second.stop();
  EXPECT_FALSE(second.playing());
}

TEST(SoundEnvironment, HandlesWithoutASoundDoNothing) {
  FakeAudio audio;
  engine::SoundHandle failed;
  engine::SoundHandle orphan;
  {
    engine::SoundEnvironment sound(audio);
    failed = sound.play("missing");
    orphan = sound.play("a");
  }
  EXPECT_FALSE(failed.playing());
  orphan.stop();  // the environment is gone: nothing happens
  EXPECT_FALSE(orphan.playing());
  // Neither the end of the environment nor the orphan's stop frees the channel: it stays busy in
  // the mixer, which outlives both.
  EXPECT_TRUE(audio.busy.count(0));
}

}  // namespace
