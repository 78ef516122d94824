/*
 * Folds platform events into the input state of one frame. beginFrame() has to run before the
 * frame's events reach handle(), because it drops the presses and touch flags of the frame before.
 * Held keys, connected controllers, touches still down and the last device carry over.
 */
#include "engine/input/Input.h"

#include "engine/Engine.h"

namespace engine {

// With position 0, rfind can match only at the start, which makes this a prefix test.
bool isControllerKey(const std::string& name) { return name.rfind("joystick ", 0) == 0; }

void Input::beginFrame() {
  for (auto it = touches_.begin(); it != touches_.end();) {
    // An ended touch stays until here, so that queries in the frame of its end still find it.
    if (!it->second.down()) {
      it = touches_.erase(it);
      continue;
    }
    it->second.began = it->second.moved = it->second.ended = false;
    ++it;
  }
  pressed_.clear();
  taken_.clear();
  rawPadPresses_.clear();
}

void Input::handle(const platform::Event& event) {
  using Kind = platform::Event::Kind;
  switch (event.kind) {
    case Kind::Touch: {
      const Vec2 at{event.x, event.y};
      auto it = touches_.find(event.touchId);
      if (event.phase == platform::TouchPhase::Began || it == touches_.end()) {
        // A touch we never saw begin (or one that begins again) starts here.
        Touch& t = touches_[event.touchId];
        t = Touch{};
        t.id = event.touchId;
        t.start = at;
        t.began = true;
        // The lookup above may have given end(); the lines below need the entry just made.
        it = touches_.find(event.touchId);
        // The controller's pointer taps as touch 1000: the player still uses the controller.
        if (event.touchId != kPointerTouchId) lastDevice_ = InputDevice::Touch;
      }
      Touch& t = it->second;
      t.position = at;
      t.phase = event.phase;
      // Flags add up while phase keeps only the latest, so a tap that begins and ends within one
      // frame shows both began and ended.
      if (event.phase == platform::TouchPhase::Moved) t.moved = true;
      if (event.phase == platform::TouchPhase::Ended) t.ended = true;
      break;
    }
    case Kind::KeyDown:
      // Key repeats come as further downs of a held key: they are not new presses.
      if (held_.insert(event.name).second) {
        pressed_.insert(event.name);
        lastDevice_ = isControllerKey(event.name) ? InputDevice::Controller : InputDevice::Keyboard;
      }
      break;
    case Kind::KeyUp:
      // pressed_ stays as it is, or a quick tap within one frame would be lost.
      held_.erase(event.name);
      break;
    case Kind::ControllerAdded:
      controllers_.insert(event.touchId);
      break;
    case Kind::ControllerRemoved:
      controllers_.erase(event.touchId);
      break;
    case Kind::RawPadPress:
      rawPadPresses_.push_back(event.name);
      break;
    default:
      break;
  }
}

std::vector<Touch> Input::touches() const {
  std::vector<Touch> out;
  out.reserve(touches_.size());
  for (const auto& [id, t] : touches_) out.push_back(t);
  return out;
}

// The pointer goes stale once beginFrame() erases the touch, so look it up anew each frame.
const Touch* Input::touch(int id) const {
  auto it = touches_.find(id);
  return it == touches_.end() ? nullptr : &it->second;
}

void Input::sendTouch(int id, platform::TouchPhase phase, float screenX, float screenY) {
  platform::Event e;
  e.kind = platform::Event::Kind::Touch;
  e.touchId = id;
  e.phase = phase;
  e.x = screenX;
  e.y = screenY;
  Engine::instance().platform().pushEvent(e);
}

}  // namespace engine
