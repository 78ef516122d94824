#pragma once
// Sound effects and music through SDL2_mixer. With a stepped clock (headless runs) which channel
// a sound gets and how long it plays follow that clock rather than the audio device, so a run
// replays the same; the mixer still plays into the (dummy) device.

#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/Platform.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

class Clock;

class MixerAudio final : public Audio {
 public:
  // Opens the mixer on SDL's audio subsystem (initialised by the caller). If that fails, sounds
  // still load (the file is checked) but play gives -1; the failure is logged.
  MixerAudio(const FileSystem& files, const Clock& clock);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool opened() const { return opened_; }

  SampleId loadSample(const std::string& path) override;
  ChannelId play(SampleId sample, float volume, bool loop) override;
  void setChannelVolume(ChannelId channel, float volume) override;
  void stop(ChannelId channel) override;
  bool isPlaying(ChannelId channel) const override;
  void setEffectVolume(float volume) override;
  float effectVolume() const override { return effectVolume_; }
  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;
  float musicVolume() const override { return musicVolume_; }

  static constexpr int kChannels = 32;

 private:
  struct Sample {
    Mix_Chunk* chunk = nullptr;  // null while the mixer is closed
    double seconds = 0.0;
  };
  struct Channel {
    bool active = false;
    bool loop = false;
    double endsAt = 0.0;  // clock seconds, for a stepped clock
    float volume = 1.0f;
  };
  // The data path of a sound: as given, or with one of the formats the mixer reads appended.
  std::optional<std::string> find(const std::string& path) const;
  bool validChannel(ChannelId channel) const { return channel >= 0 && channel < kChannels; }
  double now() const;
  void applyVolume(ChannelId channel);

  const FileSystem& files_;
  const Clock& clock_;
  bool opened_ = false;
  bool loggedSilent_ = false;
  std::map<std::string, SampleId> byPath_;
  std::map<SampleId, Sample> samples_;
  SampleId nextId_ = 1;
  std::array<Channel, kChannels> channels_{};
  Mix_Music* music_ = nullptr;
  float effectVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
};

}  // namespace platform
