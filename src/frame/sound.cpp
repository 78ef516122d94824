#include "frame/sound.h"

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
  return environment_.play(pickSample(*e), volume, loop);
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

}  // namespace frame
