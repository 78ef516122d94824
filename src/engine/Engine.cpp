#include "engine/Engine.h"

#include <cassert>
#include <cmath>

#include "engine/FrameSource.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "engine/sound/SoundEnvironment.h"
#include "platform/Log.h"

namespace engine {

namespace {
Engine* theEngine = nullptr;
// A frame longer than this (a stall, a debugger stop) is cut so the world does not jump.
constexpr double kMaxFrameLength = 0.1;
// Fixed steps per frame at most, so a slow frame cannot snowball.
constexpr int kMaxFixedSteps = 6;

// Calls call(c) for each component c of o in the scene whose class overrides hook (the others
// would do nothing). The list is read anew each time round: a call may add components.
template <typename Call>
void eachComponentWith(SceneObject& o, std::uint8_t hook, Call call) {
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component& c = *o.components()[i];
    if (c.inScene() && (c.hooks() & hook)) call(c);
  }
}
}  // namespace

Engine::Engine(platform::Platform& platform) : platform_(platform), random_(platform.seed()) {
  assert(!theEngine && "one engine per process");
  theEngine = this;
  textures_ = std::make_unique<Textures>(platform.renderer(), platform.files(), platform.pixelDensity());
  if (textures_->doubleResolution()) platform::log("Pixel density", platform.pixelDensity(), "textures from textures/2x/");
  shaders_ = std::make_unique<Shaders>(*textures_);
  renderQueue_ = std::make_unique<RenderQueue>(platform.renderer());
  gui_ = std::make_unique<Gui>(*this);
  input_ = std::make_unique<Input>();
  sound_ = std::make_unique<SoundEnvironment>(platform.audio());
  physics_ = std::make_unique<Physics>();
}

Engine::~Engine() {
  // Components leave before the subsystems they use go away.
  if (scene_.root()) scene_.root()->leaveScene();
  // Bodies and joints still in the scene or waiting for destruction go while the physics world
  // (declared after the scene, so destroyed before it) still exists.
  scene_.clear();
  theEngine = nullptr;
}

bool Engine::running() { return theEngine != nullptr; }

Engine& Engine::instance() {
  assert(theEngine);
  return *theEngine;
}

double Engine::randomUnit() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void Engine::setClock(const ClockState& clock) {
  worldTime_ = clock.worldTime;
  frameLength_ = clock.frameLength;
  accumulator_ = clock.accumulator;
}

void Engine::deliver(const platform::Event& event) {
  if (tap_) tap_->eventDelivered(event);
  if (eventHook_ && eventHook_(event)) return;
  if (event.kind == platform::Event::Kind::KeyDown && event.name == "f9") debugDraw_ = !debugDraw_;
  input_->handle(event);
}

std::string Engine::saveScreenshot() {
  const std::optional<std::string> path = platform_.saveScreenshotToPictures();  // logs where, or why not
  notice_.show(path ? "Screenshot saved in " + *path : "The screenshot could not be saved", worldTime_);
  return path.value_or("");
}

void Engine::handleEvents() {
  platform::Event event;
  while (platform_.pollEvent(event)) {
    // The player's own key, also while a replay plays; a recording's events never take one.
    if (event.kind == platform::Event::Kind::KeyDown && event.name == "f12") saveScreenshot();
    if (event.kind == platform::Event::Kind::Quit) {
      quit_ = true;
    } else if (source_) {
      // A replay's world hears only the recording; the source hears the player.
      source_->platformEvent(event);
      continue;
    }
    deliver(event);
  }
}

bool Engine::runFrame() {
  const platform::Timestamp now = platform_.timestamp();
  double measured = 1.0 / 60.0;
  if (firstFrame_ || platform_.steppedClock()) {
    // A stepped clock advances exactly 1/60 s a frame, so a script replays the same world.
    firstFrame_ = false;
  } else {
    // Whole microseconds, so that a recording writes the frame's length exactly.
    const double seconds = std::min(kMaxFrameLength, std::max(0.0, platform::Platform::interval(lastFrame_, now)));
    measured = std::round(seconds * 1e6) / 1e6;
  }
  lastFrame_ = now;
  if (!source_) {
    advance(measured, nullptr, false);
    return !quit_;
  }
  handleEvents();
  const int frames = source_ ? source_->framesNow(measured) : 1;
  if (frames <= 0) {
    holdFrame();
    return !quit_;
  }
  platform::Renderer& renderer = platform_.renderer();
  const bool drawing = renderer.drawing();
  std::vector<platform::Event> events;
  for (int i = 0; i < frames && source_; ++i) {
    const bool last = i + 1 == frames;
    events.clear();
    const double seconds = source_->nextFrame(events);
    // Only the last frame of a fast stretch is drawn; the others still run their GUI.
    renderer.setDrawing(drawing && last);
    advance(seconds, &events, last);
  }
  renderer.setDrawing(drawing);
  return !quit_;
}

void Engine::advance(double seconds, const std::vector<platform::Event>* events, bool overlay) {
  frameLength_ = seconds;
  worldTime_ += frameLength_;
  ++frameNumber_;
  if (tap_) tap_->frameBegun(frameLength_);

  input_->beginFrame();
  if (events) {
    // The platform's own events of this call went to the source before the first frame.
    for (const platform::Event& event : *events) deliver(event);
  } else {
    handleEvents();
  }
  // Web answers and dialog answers reach the game here, between input and the components. While
  // a source drives the frames they wait, like the platform's events: the run played back never
  // had them.
  if (!events) platform_.deliverCallbacks();

  scene_.forEachObjectWith(kHookUpdate, [](SceneObject& o) {
    eachComponentWith(o, kHookUpdate, [](Component& c) { c.onUpdate(); });
  });

  accumulator_ += frameLength_;
  int steps = 0;
  // The small tolerance keeps a 1/60 s frame from missing a 1/60 s step to rounding.
  while (accumulator_ + 1e-9 >= fixedStep_ && steps < kMaxFixedSteps) {
    scene_.forEachObjectWith(kHookUpdateFixed, [](SceneObject& o) {
      eachComponentWith(o, kHookUpdateFixed, [](Component& c) { c.onUpdateFixed(); });
    });
    physics_->step(static_cast<float>(fixedStep_));
    accumulator_ -= fixedStep_;
    ++steps;
  }
  if (steps == kMaxFixedSteps) accumulator_ = std::min(accumulator_, fixedStep_);
  if (accumulator_ < 0.0) accumulator_ = 0.0;

  if (framePass_) framePass_();
  scene_.runDestructions(worldTime_);

  scene_.forEachObjectWith(kHookLateUpdate, [](SceneObject& o) {
    eachComponentWith(o, kHookLateUpdate, [](Component& c) { c.onLateUpdate(); });
  });

  drawFrame(overlay);
}

void Engine::holdFrame() {
  gui_->beginFrame();
  if (source_) source_->drawOverlay();
  notice_.draw(*gui_, worldTime_);
  gui_->endFrame();
  platform_.renderer().present();
}

void Engine::drawFrame(bool overlay) {
  platform::Renderer& renderer = platform_.renderer();
  // With drawing off nothing of the world is collected; the GUI still runs, for its buttons.
  if (renderer.drawing()) {
    if (clearColor_) renderer.clear(*clearColor_);
    renderQueue_->begin();
    scene_.forEachObjectWith(kHookDraw, [this](SceneObject& o) {
      if (!o.visible()) return;
      eachComponentWith(o, kHookDraw, [this](Component& c) { c.collectDrawables(*renderQueue_); });
    });
    if (debugDraw_) physics_->debugDraw(*renderQueue_);
    renderQueue_->flush(scene_.activeCamera(), platform_.screenWidth(), platform_.screenHeight());
  }

  gui_->beginFrame();
  scene_.forEachObjectWith(kHookRenderGUI, [](SceneObject& o) {
    eachComponentWith(o, kHookRenderGUI, [](Component& c) { c.onRenderGUI(); });
  });
  if (overlay && source_) source_->drawOverlay();
  notice_.draw(*gui_, worldTime_);
  gui_->endFrame();
  renderer.present();
}

}  // namespace engine
