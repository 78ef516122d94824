#include "frame/sound.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <random>

#include "engine/Engine.h"
#include "frame/effects.h"
#include "platform/Log.h"

namespace frame {

namespace {
std::unique_ptr<SoundPlayer> thePlayer;

const std::string& pickSample(const Effect& effect) {
  std::uniform_int_distribution<std::size_t> pick(0, effect.samples.size() - 1);
  return effect.samples[pick(engine::Engine::instance().random())];
}
}  // namespace

std::optional<engine::SoundHandle> SoundPlayer::play(const std::string& effect) {
  return playWithParams(effect);
}

std::optional<engine::SoundHandle> SoundPlayer::playWithParams(const std::string& effect, float volume, float,
                                                               float, bool loop) {
  const Effect* e = findEffect(effect);
  if (!e || e->samples.empty()) {
    platform::logLine("WARNING: Tried to play nil effect");
    return std::nullopt;
  }
  // The sample is drawn first in any case, so the game's random source moves on the same
  // whether the mixer is there to say that a voice still sounds or not.
  const std::string& sample = pickSample(*e);
  engine::SoundHandle* voice = e->oneVoice ? &voices_[effect] : nullptr;
  if (voice && voice->playing()) return std::nullopt;
  engine::SoundHandle handle;
  if (loop) {
    handle = environment_.play(sample, volume, loop);
  } else {
    // The same sample started twice at one instant (three joints breaking in one step) would
    // only sound as one, twice as loud: it sounds once, at the louder volume.
    const double now = engine::Engine::instance().worldTime();
    Start& start = starts_[sample];
    if (start.time == now && start.handle.playing()) {
      if (volume > start.volume) start.handle.setVolume(volume);
      start.volume = std::max(start.volume, volume);
    } else {
      start = {now, volume, environment_.play(sample, volume, loop)};
    }
    handle = start.handle;
  }
  if (voice) *voice = handle;
  return handle;
}

void SoundPlayer::precache(const std::string& effect) {
  if (const Effect* e = findEffect(effect))
    for (const auto& sample : e->samples) environment_.preload(sample);
}

SoundPlayer& sound() {
  assert(thePlayer);
  return *thePlayer;
}

void createSound(engine::SoundEnvironment& environment) { thePlayer = std::make_unique<SoundPlayer>(environment); }

void keyBlop() { engine::Engine::instance().sound().play("data/sounds/fx_button_click_01", 1.0f, false); }

}  // namespace frame
