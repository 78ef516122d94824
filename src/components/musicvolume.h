#pragma once
// The background music: the run's theme, and its volume as an animated "volume" (0 to 1), for
// fading the music with a property animation. Main thread only.

#include <string>

#include "frame/action.h"

namespace frame {

// The music of a run, from its start and again when a paused run resumes.
inline constexpr const char* kFlightMusic = "data/sounds/music_fly_theme.mp4";

class MusicVolume : public PropertyTarget {
 public:
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;
};

}  // namespace frame
