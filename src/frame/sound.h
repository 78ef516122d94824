#pragma once
// The sound-effect player: plays catalogue effects by name through the engine's sound
// environment, picking one of an effect's samples at random each time.

#include <map>
#include <optional>
#include <string>

#include "engine/sound/SoundEnvironment.h"

namespace frame {

class SoundPlayer {
 public:
  explicit SoundPlayer(engine::SoundEnvironment& environment) : environment_(environment) {}
  // Plays one sample of the effect once at full volume; nothing (and a warning) for a name the
  // catalogue lacks.
  std::optional<engine::SoundHandle> play(const std::string& effect);
  // Plays one sample with a volume (0..1) and loop flag. The two shaping values are passed on
  // as the game gives them (always 0 and 1) and have no effect on the desktop mixer. A voice
  // effect still sounding from its last play answers nothing and plays nothing; a one-shot
  // sample already started at this world time sounds once, at the louder of the volumes.
  std::optional<engine::SoundHandle> playWithParams(const std::string& effect, float volume = 1.0f,
                                                    float shapeA = 0.0f, float shapeB = 1.0f, bool loop = false);
  // Preloads every sample of the effect, in list order.
  void precache(const std::string& effect);

 private:
  engine::SoundEnvironment& environment_;
  struct Start {
    double time = -1.0;  // world time
    float volume = 0.0f;
    engine::SoundHandle handle;
  };
  std::map<std::string, engine::SoundHandle> voices_;  // the last play of each voice effect
  std::map<std::string, Start> starts_;                // the last start of each one-shot sample
};

// The game's one sound-effect player, created at boot.
SoundPlayer& sound();

// Plays the key click sound; every screen calls it when one of its buttons is clicked.
void keyBlop();
void createSound(engine::SoundEnvironment& environment);

}  // namespace frame
