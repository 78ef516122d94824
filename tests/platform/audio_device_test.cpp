// The audio device going away under the game (a headset unplugged) and coming back: the game
// keeps running, and music, looping effects and both volumes return with a device. Driven by
// the events SDL raises for it, on SDL's dummy driver.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using platform_test::HeadlessTest;

// A mono 16-bit WAV of a quiet square wave.
std::string wavFile(double seconds) {
  constexpr int kRate = 22050;
  const auto samples = static_cast<std::uint32_t>(seconds * kRate);
  std::string out;
  const auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  out += "RIFF";
  put(36 + samples * 2, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  out += "data";
  put(samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) put((i / 50) % 2 ? 0x0800 : 0xf800, 2);
  return out;
}

class AudioDevice : public HeadlessTest {
 protected:
  void SetUp() override {
    platform_test::writeFile(data() / "data" / "sounds" / "beep.wav", wavFile(0.2));
    platform_test::writeFile(data() / "data" / "sounds" / "hum.wav", wavFile(0.5));
    platform_test::writeFile(data() / "data" / "sounds" / "theme.wav", wavFile(2.0));
    HeadlessTest::SetUp();
    platform::Audio& audio = platform->audio();
    beep = audio.loadSample("data/sounds/beep");
    hum = audio.loadSample("data/sounds/hum");
    audio.setEffectVolume(0.4f);
    audio.setMusicVolume(0.5f);
    ASSERT_TRUE(audio.playMusic("data/sounds/theme", true));
    loop = audio.play(hum, 0.7f, true);
    ASSERT_GE(loop, 0);
  }
  // The one output device that plays: the mixer's.
  static SDL_AudioDeviceID playingDevice() {
    for (SDL_AudioDeviceID id = 1; id < 256; ++id)
      if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
  }
  void raise(Uint32 type, Uint32 which, bool capture = false) {
    SDL_Event e{};
    e.adevice.type = type;
    e.adevice.which = which;
    e.adevice.iscapture = capture ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    platform::Event out;
    while (platform->pollEvent(out)) {
    }
  }
  // What plays is what was playing before, at the volumes set before.
  void expectSoundAsBefore() {
    platform::Audio& audio = platform->audio();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_TRUE(audio.isPlaying(loop));
    EXPECT_EQ(Mix_Playing(loop), 1);
    EXPECT_EQ(Mix_Volume(loop, -1), static_cast<int>(std::lround(0.7 * 0.4 * MIX_MAX_VOLUME)));
    EXPECT_FLOAT_EQ(audio.effectVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
  }
  platform::SampleId beep = 0, hum = 0;
  platform::ChannelId loop = -1;
};

TEST_F(AudioDevice, OtherDevicesComingAndGoingChangeNothing) {
  const SDL_AudioDeviceID device = playingDevice();
  ASSERT_NE(device, 0u);
  raise(SDL_AUDIODEVICEREMOVED, device + 1);
  raise(SDL_AUDIODEVICEREMOVED, device, /*capture=*/true);  // a microphone of the same number
  raise(SDL_AUDIODEVICEADDED, 0);
  EXPECT_EQ(playingDevice(), device);
  expectSoundAsBefore();
}

// The device goes but another output is there (the speakers): sound moves to it at once.
TEST_F(AudioDevice, SoundMovesToTheDeviceThatIsLeft) {
  const SDL_AudioDeviceID device = playingDevice();
  ASSERT_NE(device, 0u);
  raise(SDL_AUDIODEVICEREMOVED, device);
  EXPECT_NE(playingDevice(), 0u);
  expectSoundAsBefore();
  EXPECT_GE(platform->audio().play(beep, 1.0f, false), 0);
}

// No output at all for a while: the game goes on silently, volumes set meanwhile hold, and sound
// returns when a device is added.
TEST_F(AudioDevice, SoundReturnsWhenADeviceIsAdded) {
  const SDL_AudioDeviceID device = playingDevice();
  ASSERT_NE(device, 0u);
  // Every device gone: the audio system stops, and starts again on no driver at all.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  raise(SDL_AUDIODEVICEREMOVED, device);
  platform::Audio& audio = platform->audio();
  EXPECT_EQ(audio.play(beep, 1.0f, false), -1);
  EXPECT_FALSE(audio.isPlaying(loop));
  for (int i = 0; i < 10; ++i) platform->renderer().present();
  audio.setMusicVolume(0.5f);
  audio.setEffectVolume(0.4f);

  raise(SDL_AUDIODEVICEADDED, 0);  // still nothing to open
  EXPECT_FALSE(audio.isPlaying(loop));
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  raise(SDL_AUDIODEVICEADDED, 0);
  EXPECT_NE(playingDevice(), 0u);
  expectSoundAsBefore();
  EXPECT_GE(audio.play(beep, 1.0f, false), 0);
}

}  // namespace
