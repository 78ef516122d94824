/*
 * Loads each sample path at most once, failures included, and gives every started play a rising
 * number recorded against its channel, which is how a handle tells its own sound from a later one.
 */
#include "engine/sound/SoundEnvironment.h"

#include "platform/Log.h"

namespace engine {

SoundEnvironment::SoundEnvironment(platform::Audio& audio)
    : audio_(audio), owners_(std::make_shared<ChannelOwners>()) {
  owners_->audio = &audio_;
}

platform::SampleId SoundEnvironment::sample(const std::string& path) {
  if (auto it = samples_.find(path); it != samples_.end()) return it->second;
  const platform::SampleId id = audio_.loadSample(path);
  if (id == 0) platform::log("Sound not found", path);
  samples_.emplace(path, id);
  return id;
}

SoundHandle SoundEnvironment::play(const std::string& path, float volume, bool loop) {
  const platform::SampleId id = sample(path);
  if (id == 0) return {};
  const platform::ChannelId channel = audio_.play(id, volume, loop);
  if (channel < 0) return {};
  // Numbers start at 1. If play 3 had channel 2 and play 5 now gets it, the entry becomes 5 and
  // the older handle no longer matches.
  const std::uint64_t play = ++owners_->lastPlay;
  owners_->owner[channel] = play;
  return SoundHandle(owners_, channel, play);
}

}  // namespace engine
