#pragma once
// The background music's volume as an animated "volume" (0 to 1), for fading the music with a
// property animation. Main thread only.

#include <string>

#include "frame/action.h"

namespace frame {

class MusicVolume : public PropertyTarget {
 public:
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;
};

}  // namespace frame
