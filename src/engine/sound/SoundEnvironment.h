#pragma once
// Sound effects and music over the platform mixer. Samples are loaded once per path and kept
// for the run. Owned by the engine; main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/sound/SoundHandle.h"
#include "platform/Platform.h"

namespace engine {

class SoundEnvironment {
 public:
  explicit SoundEnvironment(platform::Audio& audio);

  // Plays the sample at path (extension optional) at volume 0..1, looping or once. A sample
  // that cannot be read is logged once; its handle then plays nothing.
  SoundHandle play(const std::string& path, float volume = 1.0f, bool loop = false);
  // Loads the sample now so that its first play does not wait for the disk.
  void preload(const std::string& path) { sample(path); }

  void setEffectVolume(float volume) { audio_.setEffectVolume(volume); }
  float effectVolume() const { return audio_.effectVolume(); }
  // Background music from path; false (logged by the platform) when it cannot be played.
  bool playMusic(const std::string& path, bool loop = true) { return audio_.playMusic(path, loop); }
  void stopMusic() { audio_.stopMusic(); }
  void setMusicVolume(float volume) { audio_.setMusicVolume(volume); }
  float musicVolume() const { return audio_.musicVolume(); }
  // What the platform's master output has mixed so far: clip counts and peaks.
  platform::MixReport mixReport() { return audio_.mixReport(); }

 private:
  platform::SampleId sample(const std::string& path);
  platform::Audio& audio_;
  std::map<std::string, platform::SampleId> samples_;  // 0: tried and failed
  std::shared_ptr<ChannelOwners> owners_;
};

}  // namespace engine
