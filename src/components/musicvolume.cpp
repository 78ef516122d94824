/*
 * Links the mixer's music volume to property animations: reads and writes go straight to the
 * engine's sound environment, so no copy is kept here, and other names are refused.
 */
#include "components/musicvolume.h"

#include "engine/Engine.h"
#include "engine/sound/SoundEnvironment.h"

namespace frame {

engine::Value MusicVolume::get(const std::string& name) const {
  if (name != "volume") return {};
  return double{engine::Engine::instance().sound().musicVolume()};
}

bool MusicVolume::set(const std::string& name, const engine::Value& value) {
  const double* volume = value.as<double>();
  if (name != "volume" || !volume) return false;
  engine::Engine::instance().sound().setMusicVolume(static_cast<float>(*volume));
  return true;
}

}  // namespace frame
