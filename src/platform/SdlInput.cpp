/*
 * Turns SDL events, one per call, into game events appended to a queue the caller owns. translate
 * picks a case by event type; the mouse and finger cases scale their positions to output pixels
 * and hand them to touch, which shifts them into the screen area and drops what did not begin
 * there. Controllers are opened when announced, kept by instance id, and closed on removal or
 * destruction. The held mouse button, finger ids and stick directions live on between calls, so
 * events must arrive in the order SDL gave them.
 */
#include "platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/KeyNames.h"

namespace platform {

namespace {

// Shares of a full lean. Between the two nothing changes: a lean of 0.4 keeps a held direction
// held but does not press a released one.
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.33f;

Event named(Event::Kind kind, std::string name) {
  Event e;
  e.kind = kind;
  e.name = std::move(name);
  return e;
}

}  // namespace

// Closing needs SDL's controller subsystem, so the owner must destroy this object before it quits
// SDL.
SdlInput::~SdlInput() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

// Gives a finger its touch id, adding an entry at first sight. The caller erases the entry when
// the finger lifts, which frees the id: with 1 and 2 down, lifting 1 gives the next finger 1
// again.
int SdlInput::fingerId(SDL_FingerID finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // The smallest id from 1 not in use, so ids stay small and repeat like a phone's.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
  fingers_.emplace(finger, id);
  return id;
}

void SdlInput::touch(int id, TouchPhase phase, float x, float y, const ScreenArea& area, std::deque<Event>& out) {
  float sx = x - static_cast<float>(area.x);
  float sy = y - static_cast<float>(area.y);
  // The right and bottom edges are outside for a beginning, though a clamped move may report them.
  // In an area 600 wide, 600 cannot start a touch but a drag can end there.
  const bool inside = sx >= 0.0f && sy >= 0.0f && sx < static_cast<float>(area.width) &&
                      sy < static_cast<float>(area.height);
  if (phase == TouchPhase::Began) {
    if (!inside) return;
    activeTouches_.insert(id);
  } else {
    // Without this the game could get a move or an end for a touch it never saw begin.
    if (activeTouches_.count(id) == 0) return;
    sx = std::clamp(sx, 0.0f, static_cast<float>(area.width));
    sy = std::clamp(sy, 0.0f, static_cast<float>(area.height));
    if (phase == TouchPhase::Ended) activeTouches_.erase(id);
  }
  Event e;
  e.kind = Event::Kind::Touch;
  e.touchId = id;
  e.phase = phase;
  e.x = sx;
  e.y = sy;
  out.push_back(e);
}

void SdlInput::translate(const SDL_Event& e, const ScreenArea& area, float scaleX, float scaleY, int outputWidth,
                         int outputHeight, std::deque<Event>& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL_TOUCH_MOUSEID marks mouse events SDL makes out of touches; the finger events already
      // cover those.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      touch(0, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, static_cast<float>(e.button.x) * scaleX,
            static_cast<float>(e.button.y) * scaleY, area, out);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
      touch(0, TouchPhase::Moved, static_cast<float>(e.motion.x) * scaleX, static_cast<float>(e.motion.y) * scaleY,
            area, out);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The id is read before the entry is erased below, so the ending touch still carries it.
      const int id = fingerId(e.tfinger.fingerId);
      const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      if (phase == TouchPhase::Ended) fingers_.erase(e.tfinger.fingerId);
      // SDL gives finger positions as 0 to 1 across the window, so they are multiplied by the
      // output size and not by the mouse's scale.
      touch(id, phase, e.tfinger.x * static_cast<float>(outputWidth), e.tfinger.y * static_cast<float>(outputHeight),
            area, out);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      const std::string name = keyboardKeyName(SDL_GetKeyName(e.key.keysym.sym));
      if (name.empty()) return;
      out.push_back(named(e.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp, name));
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // Here which is a device index, while the removal event carries the instance id; the map is
      // therefore keyed by the instance id asked for below.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!controller) return;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (controllers_.count(id) != 0) {
        SDL_GameControllerClose(controller);  // already open: SDL reports pads present at start twice
        return;
      }
      controllers_.emplace(id, controller);
      Event added;
      added.kind = Event::Kind::ControllerAdded;
      // For controller events touchId holds the instance id.
      added.touchId = id;
      out.push_back(added);
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it == controllers_.end()) return;
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
      stick_.erase(e.cdevice.which);
      Event removed;
      removed.kind = Event::Kind::ControllerRemoved;
      removed.touchId = e.cdevice.which;
      out.push_back(removed);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* sdlName =
          SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!sdlName) return;
      if (std::optional<std::string> name = controllerKeyName(sdlName))
        out.push_back(named(e.type == SDL_CONTROLLERBUTTONDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp, *name));
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
      // The stick leans in a direction past half way, and comes back once under a third: a
      // stick resting near the threshold does not chatter.
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      std::array<bool, 4>& held = stick_[e.caxis.which];
      static const char* const kNames[4] = {"joystick stick up", "joystick stick down", "joystick stick left",
                                             "joystick stick right"};
      // These index both held and kNames. SDL's vertical axis grows downwards, so a negative value
      // is up.
      const int negative = x ? 2 : 0, positive = x ? 3 : 1;
      // Both sides are checked for each event, so a jump from -0.8 to 0.9 sends left's KeyUp and
      // then right's KeyDown without passing through the centre.
      for (const int side : {negative, positive}) {
        const float lean = side == negative ? -v : v;
        const bool now = held[static_cast<std::size_t>(side)] ? lean > kStickRelease : lean > kStickPress;
        if (now == held[static_cast<std::size_t>(side)]) continue;
        held[static_cast<std::size_t>(side)] = now;
        out.push_back(named(now ? Event::Kind::KeyDown : Event::Kind::KeyUp, kNames[side]));
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace platform
