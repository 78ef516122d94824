// The sound-effect catalogue and player: variants picked at random, absent effects warned
// about, precaching in list order.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "../engine/render_fakes.h"
#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/effects.h"
#include "frame/sound.h"
#include "platform/Log.h"

namespace {

// A mixer that remembers which sample each load and play was for.
class RecordingAudio : public fakes::Audio {
 public:
  // A new path gets the next number, starting at 1, and a repeated path gets its old one back. The
  // load is logged either way, so loads shows repeats that ids does not.
  platform::SampleId loadSample(const std::string& path) override {
    loads.push_back(path);
    auto [it, added] = ids.emplace(path, static_cast<platform::SampleId>(ids.size() + 1));
    return it->second;
  }
  // Finds the path again from the sample number. The returned channel is the count of plays so
  // far, so right after a play a test can work out its channel as played.size().
  platform::ChannelId play(platform::SampleId sample, float volume, bool loop) override {
    for (const auto& [path, id] : ids)
      if (id == sample) played.push_back({path, volume, loop});
    return static_cast<platform::ChannelId>(played.size());
  }
  // Playing does not mark a channel as sounding; a test inserts it by hand, and so decides exactly
  // when a sound is still running or over.
  bool isPlaying(platform::ChannelId channel) const override { return sounding.count(channel) > 0; }
  void setChannelVolume(platform::ChannelId channel, float volume) override { turned[channel] = volume; }
  struct Play {
    std::string path;
    float volume;
    bool loop;
  };
  std::set<platform::ChannelId> sounding;  // channels the test says still sound
  std::map<platform::ChannelId, float> turned;
  std::vector<std::string> loads;
  std::map<std::string, platform::SampleId> ids;
  std::vector<Play> played;
};

// The members are built in the order declared, and each later one takes an earlier one: the
// environment needs the mixer and the player needs the environment. Reordering them would hand out
// objects not yet constructed.
class Effects : public ::testing::Test {
 protected:
  fakes::Platform platform_;
  engine::Engine engine_{platform_};
  RecordingAudio audio_;
  engine::SoundEnvironment environment_{audio_};
  frame::SoundPlayer player_{environment_};
};

TEST_F(Effects, TheCatalogueHoldsItsNineteenEffectsAndTheThunder) {
  EXPECT_EQ(frame::effects().size(), 20u);
  struct Case {
    const char* name;
    std::size_t variants;
  } cases[] = {{"tobbin_ouch", 8}, {"doviro_ouch", 4}, {"crash", 4}, {"wood_knock", 3},
               {"box_knock", 2},   {"steel_knock", 2}, {"rocket", 1}, {"thunder", 1}};
  for (const auto& c : cases) {
    ASSERT_NE(frame::findEffect(c.name), nullptr) << c.name;
    EXPECT_EQ(frame::findEffect(c.name)->samples.size(), c.variants) << c.name;
  }
  // Numbering starts at 01, so the last of eight variants ends in 08.
  EXPECT_EQ(frame::findEffect("tobbin_ouch")->samples.back(), "data/sounds/fx_tobbin_ouch_08");
}

TEST_F(Effects, PlayingAnEffectOftenUsesEveryVariant) {
  std::set<std::string> heard;
  // Nothing is marked as sounding, so no cry is refused. If the picks are even, missing one given
  // variant in 200 plays has a chance of (7/8)^200, about 2 in a million million.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(player_.play("tobbin_ouch"));
  for (const auto& p : audio_.played) heard.insert(p.path);
  EXPECT_EQ(heard.size(), 8u);
}

TEST_F(Effects, AHerosVoiceSaysOneThingAtATime) {
  // Matches part of the path, so the count covers every variant of an effect whichever was picked.
  auto plays = [this](const std::string& stem) {
    return std::count_if(audio_.played.begin(), audio_.played.end(),
                         [&](const RecordingAudio::Play& p) { return p.path.find(stem) != std::string::npos; });
  };
  ASSERT_TRUE(player_.playWithParams("tobbin_ouch", 0.8f));
  audio_.sounding.insert(static_cast<platform::ChannelId>(audio_.played.size()));
  EXPECT_FALSE(player_.playWithParams("tobbin_ouch", 1.0f)) << "still crying out";
  EXPECT_TRUE(player_.playWithParams("doviro_ouch", 1.0f)) << "another hero's voice";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(player_.play("crash"));
    audio_.sounding.insert(static_cast<platform::ChannelId>(audio_.played.size()));
  }
  EXPECT_EQ(plays("fx_crash_"), 2) << "other effects sound together";
  audio_.sounding.clear();
  EXPECT_TRUE(player_.playWithParams("tobbin_ouch", 0.5f)) << "the cry is over";
  // The two are the cries at 0.8 and 0.5; the refused one never reached the mixer.
  EXPECT_EQ(plays("fx_tobbin_ouch_"), 2);
}

TEST_F(Effects, ASampleStartedTwiceAtOneInstantSoundsOnceAtTheLouderVolume) {
  ASSERT_TRUE(player_.playWithParams("coin_stash", 0.4f));
  const auto channel = static_cast<platform::ChannelId>(audio_.played.size());
  audio_.sounding.insert(channel);
  // No frame runs between these calls, so they share one instant. The volume goes from 0.4 up to
  // 0.9, and the later 0.6 does not lower it again.
  ASSERT_TRUE(player_.playWithParams("coin_stash", 0.9f));
  ASSERT_TRUE(player_.playWithParams("coin_stash", 0.6f));
  EXPECT_EQ(audio_.played.size(), 1u) << "one chime at this instant";
  EXPECT_FLOAT_EQ(audio_.turned[channel], 0.9f);
  ASSERT_TRUE(player_.playWithParams("turbine_loop", 1.0f, 0.0f, 1.0f, true));
  audio_.sounding.insert(static_cast<platform::ChannelId>(audio_.played.size()));
  ASSERT_TRUE(player_.playWithParams("turbine_loop", 1.0f, 0.0f, 1.0f, true));
  // One chime and two loops: looped plays are not merged, even for the same sample at the same
  // instant.
  EXPECT_EQ(audio_.played.size(), 3u) << "each turbine keeps its own loop to turn and stop";
  // The chime's channel is still marked as sounding, so it is the passing frame, not silence, that
  // lets the next chime start on its own.
  engine_.runFrame();
  ASSERT_TRUE(player_.playWithParams("coin_stash", 0.4f));
  EXPECT_EQ(audio_.played.size(), 4u) << "a frame later it is another chime";
}

TEST_F(Effects, AnEffectTheCatalogueLacksIsWarnedAboutAndSilent) {
  for (const char* name : {"horn", "soda_open"}) {
    EXPECT_FALSE(player_.play(name));
    EXPECT_FALSE(player_.playWithParams(name, 0.5f));
    // The message carries no effect name, so the same text is expected for both names.
    EXPECT_EQ(platform::recentLogLines().back(), "WARNING: Tried to play nil effect");
  }
  EXPECT_TRUE(audio_.played.empty());
}

TEST_F(Effects, ParametersReachTheMixerAndPrecacheLoadsInListOrder) {
  ASSERT_TRUE(player_.playWithParams("propeller_loop", 0.35f, 0.0f, 1.0f, true));
  ASSERT_EQ(audio_.played.size(), 1u);
  EXPECT_FLOAT_EQ(audio_.played[0].volume, 0.35f);
  EXPECT_TRUE(audio_.played[0].loop);

  // Drops the load made by the propeller, so that only the precached samples remain to compare.
  audio_.loads.clear();
  player_.precache("crash");
  // Comparing whole lists demands every variant, once each and in catalogue order.
  EXPECT_EQ(audio_.loads, frame::findEffect("crash")->samples);
}

}  // namespace
