#pragma once
// A handle to one playing sound. Mixer channels are reused once a sound ends, so a handle only
// acts while its sound is the latest on its channel: a stale handle never touches a later
// sound. Handles may outlive the sound environment; they then do nothing.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/Platform.h"

namespace engine {

// What the environment shares with its handles: which play owns each channel.
struct ChannelOwners {
  platform::Audio* audio = nullptr;
  std::map<platform::ChannelId, std::uint64_t> owner;
  std::uint64_t lastPlay = 0;
};

class SoundHandle {
 public:
  SoundHandle() = default;
  SoundHandle(std::weak_ptr<ChannelOwners> owners, platform::ChannelId channel, std::uint64_t play)
      : owners_(std::move(owners)), channel_(channel), play_(play) {}

  // Volume 0..1 (times the effect volume).
  void setVolume(float volume) const;
  void stop() const;
  bool playing() const;

 private:
  platform::Audio* current() const;
  std::weak_ptr<ChannelOwners> owners_;
  platform::ChannelId channel_ = -1;
  std::uint64_t play_ = 0;
};

}  // namespace engine
