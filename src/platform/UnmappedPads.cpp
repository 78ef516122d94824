/*
 * Turns a joystick that SDL has no controller mapping for into raw presses until it gets one.
 * translate opens such a joystick and reports its buttons and hat directions; map builds a mapping
 * from the given elements, hands it to SDL and saves it for loadMappings to read in a later run.
 * One joystick is held at a time, and close resets its handle, id and hat state together. Once a
 * mapping is taken, a pushed controller-added event announces the pad.
 */
#include "platform/UnmappedPads.h"

#include <SDL.h>
#include <SDL_gamecontroller.h>

#include <fstream>
#include <sstream>

#include "platform/DurableFile.h"
#include "platform/Log.h"

namespace platform {

namespace {

// A file that cannot be opened reads as empty text, so map can start from nothing when no mappings
// were saved before.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// SDL's "controller plugged in" for the joystick at a device index (the input opens it once).
void announceController(int deviceIndex) {
  SDL_Event added;
  SDL_zero(added);
  added.type = SDL_CONTROLLERDEVICEADDED;
  // This event carries a device index, unlike the removal, button and hat events, which carry an
  // instance id.
  added.cdevice.which = deviceIndex;
  SDL_PushEvent(&added);
}

}  // namespace

UnmappedPads::~UnmappedPads() { close(); }

void UnmappedPads::close() {
  if (joystick_) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  id_ = -1;
  // Otherwise the next joystick would inherit held directions, and its first press that way would
  // be lost.
  hats_.clear();
}

void UnmappedPads::loadMappings() {
  // Without a save directory loaded_ stays false, so a later call can still load.
  if (loaded_ || saveDir_.empty()) return;
  loaded_ = true;
  const std::filesystem::path file = saveDir_ / kControllerMappingsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  int rejected = 0;
  const std::vector<std::string> lines = readMappingFile(readText(file), &rejected);
  int added = 0;
  for (const std::string& line : lines) {
    // SDL returns 1 for a new mapping and 0 for an updated one; both count as taken.
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0) ++added;
    else log("Controller mapping not taken by SDL:", SDL_GetError());
  }
  log("Controller mappings from", file.string(), "taken", added, "refused", rejected);
  // Joysticks present before their mapping came are controllers now; SDL does not say so.
  if (added > 0)
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) announceController(i);
}

void UnmappedPads::translate(const SDL_Event& e, std::deque<Event>& out) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED: {
      if (joystick_ || SDL_IsGameController(e.jdevice.which)) return;
      joystick_ = SDL_JoystickOpen(e.jdevice.which);
      if (!joystick_) return;
      id_ = SDL_JoystickInstanceID(joystick_);
      // 32 hex digits and the terminator.
      char guid[33];
      SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), guid, sizeof guid);
      guid_ = guid;
      const char* name = SDL_JoystickName(joystick_);
      name_ = name ? name : "";
      log("A joystick no controller mapping knows:", name_, guid_);
      return;
    }
    case SDL_JOYDEVICEREMOVED:
      if (joystick_ && e.jdevice.which == id_) {
        log("The unmapped joystick went:", name_);
        close();
      }
      return;
    case SDL_JOYBUTTONDOWN:
      if (joystick_ && e.jbutton.which == id_) {
        Event press;
        press.kind = Event::Kind::RawPadPress;
        press.name = "b" + std::to_string(e.jbutton.button);
        out.push_back(press);
      }
      return;
    case SDL_JOYHATMOTION: {
      if (!joystick_ || e.jhat.which != id_) return;
      // Each direction newly held is one press: h<hat>.<1 up, 2 right, 4 down, 8 left>.
      const Uint8 before = hats_[e.jhat.hat];
      hats_[e.jhat.hat] = e.jhat.value;
      // Going from up (1) to up and right (3) on hat 0 gives just "h0.2": up was already held. A
      // release gives nothing.
      for (const Uint8 mask : {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT})
        if ((e.jhat.value & mask) != 0 && (before & mask) == 0) {
          Event press;
          press.kind = Event::Kind::RawPadPress;
          press.name = "h" + std::to_string(e.jhat.hat) + "." + std::to_string(mask);
          out.push_back(press);
        }
      return;
    }
    default:
      return;
  }
}

std::optional<Platform::UnmappedPad> UnmappedPads::pad() const {
  // close leaves guid_ and name_ filled, so joystick_ decides whether they still apply.
  if (!joystick_) return std::nullopt;
  return Platform::UnmappedPad{guid_, name_};
}

// Returns an empty string on success, otherwise the reason. A failed save is only logged, since
// SDL already has the mapping for this run.
std::string UnmappedPads::map(const std::vector<MappingElement>& elements) {
  if (!joystick_) return "no controller waits for a mapping";
  std::string why;
  const std::optional<std::string> line = checkedMappingLine(mappingLine(guid_, name_, elements, SDL_GetPlatform()), &why);
  if (!line) {
    log("Controller mapping refused:", why);
    return "the mapping is not one SDL can take (" + why + ")";
  }
  if (SDL_GameControllerAddMapping(line->c_str()) < 0) {
    log("Controller mapping not taken by SDL:", SDL_GetError());
    return "SDL did not take the mapping";
  }
  if (!saveDir_.empty()) {
    const std::filesystem::path file = saveDir_ / kControllerMappingsFile;
    const std::string failed =
        replaceFileDurably(saveDir_, kControllerMappingsFile, std::string(kControllerMappingsFile) + ".new",
                           withMapping(readText(file), *line));
    if (!failed.empty()) log("Cannot keep the controller mapping in", file.string(), failed);
  }
  log("Controller mapped:", *line);
  // SDL takes the joystick as a controller now but says nothing: it is announced here, by its
  // device index, as a controller plugged in.
  const SDL_JoystickID id = id_;
  // close resets id_, hence the copy above. If the joystick has gone meanwhile, no index matches
  // and nothing is announced.
  close();
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) announceController(i);
  return {};
}

}  // namespace platform
