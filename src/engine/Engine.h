#pragma once
// The engine: the one instance that owns the scene, the resource libraries and the subsystems,
// and runs the main loop. Created once by the game's main, on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "engine/core/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "platform/Platform.h"

namespace engine {

class Textures;
class Shaders;
class RenderQueue;
class Gui;
class Input;
class SoundEnvironment;
class Physics;

class Engine {
 public:
  explicit Engine(platform::Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; asserts that one exists.
  static Engine& instance();
  // Whether an engine exists now.
  static bool running();

  platform::Platform& platform() { return platform_; }
  ComponentRegistry& components() { return components_; }
  Scene& scene() { return scene_; }
  Textures& textures() { return *textures_; }
  Shaders& shaders() { return *shaders_; }
  Gui& gui() { return *gui_; }
  Input& input() { return *input_; }
  SoundEnvironment& sound() { return *sound_; }
  Physics& physics() { return *physics_; }

  // The one seeded random source of the game: the same seed gives the same run.
  std::mt19937_64& random() { return random_; }
  // A random real in [0, 1).
  double randomUnit();

  // World time in seconds: the sum of all frame lengths so far.
  double worldTime() const { return worldTime_; }
  // Length of the current frame in seconds (exactly 1/60 headless).
  double frameLength() const { return frameLength_; }
  // World time not yet consumed by fixed steps, in seconds.
  double frameFraction() const { return accumulator_; }
  double fixedStep() const { return fixedStep_; }
  void setFixedStep(double seconds) { fixedStep_ = seconds; }
  std::uint64_t frameNumber() const { return frameNumber_; }

  // The colour the frame is cleared to; none: the previous frame is drawn over.
  void setClearColor(std::optional<platform::Color> color) { clearColor_ = color; }

  // Called once per frame after the fixed steps (the game's task scheduler pass).
  void setFramePass(std::function<void()> pass) { framePass_ = std::move(pass); }
  // Called for each platform event before the engine's own handling; return true to consume it.
  void setEventHook(std::function<bool(const platform::Event&)> hook) { eventHook_ = std::move(hook); }

  // One frame: events, onUpdate, fixed steps with onUpdateFixed and physics, the frame pass,
  // destructions, onLateUpdate, drawing, onRenderGUI, present. Returns false once quitting was asked for.
  bool runFrame();
  void requestQuit() { quit_ = true; }
  bool quitting() const { return quit_; }

  // Toggled by a key in the window and a script command headless.
  bool debugDraw() const { return debugDraw_; }
  void setDebugDraw(bool on) { debugDraw_ = on; }

 private:
  void handleEvents();
  void drawFrame();
  platform::Platform& platform_;
  ComponentRegistry components_;
  Scene scene_;
  std::unique_ptr<Textures> textures_;
  std::unique_ptr<Shaders> shaders_;
  std::unique_ptr<RenderQueue> renderQueue_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<SoundEnvironment> sound_;
  std::unique_ptr<Physics> physics_;
  std::mt19937_64 random_;
  double worldTime_ = 0.0;
  double frameLength_ = 1.0 / 60.0;
  double accumulator_ = 0.0;
  double fixedStep_ = 1.0 / 60.0;
  std::uint64_t frameNumber_ = 0;
  platform::Timestamp lastFrame_{};
  bool firstFrame_ = true;
  std::optional<platform::Color> clearColor_;
  std::function<void()> framePass_;
  std::function<bool(const platform::Event&)> eventHook_;
  bool quit_ = false;
  bool debugDraw_ = false;
};

}  // namespace engine
