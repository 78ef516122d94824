#pragma once
// The engine: the one instance that owns the scene, the resource libraries and the subsystems,
// and runs the main loop. Created once by the game's main, on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/Notice.h"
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
class FrameTap;
class FrameSource;

// The world clock: what a replay puts back to fly a run again exactly.
struct ClockState {
  double worldTime = 0.0;
  double frameLength = 1.0 / 60.0;
  double accumulator = 0.0;  // world time not yet consumed by fixed steps
};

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
  ClockState clock() const { return {worldTime_, frameLength_, accumulator_}; }
  // Replays only: puts the world clock where a recorded run found it. Tasks sleeping on the old
  // clock wake by the new one. Not inside a fixed step.
  void setClock(const ClockState& clock);

  // Watches every frame's length and events (FrameSource.h); null stops. The caller keeps it.
  void setFrameTap(FrameTap* tap) { tap_ = tap; }
  FrameTap* frameTap() const { return tap_; }
  // Drives the frames from a recording (FrameSource.h); null gives them back to the platform.
  void setFrameSource(FrameSource* source) { source_ = source; }
  FrameSource* frameSource() const { return source_; }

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

  // The short message over the GUI (a screenshot saved, and where).
  Notice& notice() { return notice_; }
  // Saves what the screen showed in the player's pictures folder and says where (log and
  // notice). The screenshot key (F12) calls it; the path, or empty when it failed.
  std::string saveScreenshot();

  // Toggled by a key in the window and a script command headless.
  bool debugDraw() const { return debugDraw_; }
  void setDebugDraw(bool on) { debugDraw_ = on; }

 private:
  void handleEvents();
  void deliver(const platform::Event& event);
  // One frame of the given length: events (the platform's, or those given), updates, fixed
  // steps, the frame pass, destructions and drawing.
  void advance(double seconds, const std::vector<platform::Event>* events, bool overlay);
  void drawFrame(bool overlay);
  // No world time passes: the last picture again with the source's overlay over it.
  void holdFrame();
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
  FrameTap* tap_ = nullptr;
  FrameSource* source_ = nullptr;
  bool debugDraw_ = false;
  Notice notice_;
};

}  // namespace engine
