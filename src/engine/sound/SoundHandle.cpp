/*
 * Passes each call on to the mixer only after current() finds the shared owner table alive and
 * this handle's play number still recorded for its channel; otherwise setVolume() and stop() do
 * nothing and playing() is false.
 */
#include "engine/sound/SoundHandle.h"

namespace engine {

platform::Audio* SoundHandle::current() const {
  const std::shared_ptr<ChannelOwners> owners = owners_.lock();
  if (!owners || channel_ < 0) return nullptr;
  auto it = owners->owner.find(channel_);
  return it != owners->owner.end() && it->second == play_ ? owners->audio : nullptr;
}

void SoundHandle::setVolume(float volume) const {
  if (platform::Audio* audio = current()) audio->setChannelVolume(channel_, volume);
}

void SoundHandle::stop() const {
  if (platform::Audio* audio = current()) audio->stop(channel_);
}

bool SoundHandle::playing() const {
  platform::Audio* audio = current();
  return audio && audio->isPlaying(channel_);
}

}  // namespace engine
