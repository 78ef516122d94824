#pragma once
// Joysticks that no game-controller mapping knows, and the player's own mappings for them. The
// save folder's mapping file is checked line by line and handed to SDL when the controller
// subsystem starts (SDL reads SDL_GAMECONTROLLERCONFIG itself). A joystick SDL cannot use as a
// controller is opened as a plain joystick; its button presses and hat directions are reported
// as RawPadPress events until the player maps it, which adds the mapping to SDL and the file and
// announces the joystick as a controller. Main thread only.

#include <SDL_events.h>
#include <SDL_joystick.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ControllerMapping.h"
#include "platform/Platform.h"

namespace platform {

class UnmappedPads {
 public:
  explicit UnmappedPads(std::filesystem::path saveDir) : saveDir_(std::move(saveDir)) {}
  ~UnmappedPads();
  UnmappedPads(const UnmappedPads&) = delete;
  UnmappedPads& operator=(const UnmappedPads&) = delete;

  // Hands the mapping file's lines to SDL, once; the controller subsystem must be up.
  void loadMappings();
  // Takes SDL's joystick events (others are ignored), appending RawPadPress events to out.
  void translate(const SDL_Event& e, std::deque<Event>& out);

  std::optional<Platform::UnmappedPad> pad() const;
  // Platform::mapUnmappedPad.
  std::string map(const std::vector<MappingElement>& elements);

 private:
  void close();

  std::filesystem::path saveDir_;
  bool loaded_ = false;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
  std::string guid_, name_;
  std::map<int, Uint8> hats_;  // the last position of each hat
};

}  // namespace platform
