#pragma once
// Platform system events ("resign_active", "screen_resize", "save", ...): the game registers one
// callback by name, and the desktop's own events are turned into them.

#include <functional>
#include <string>

#include "platform/Platform.h"

namespace frame {

using SystemCallback = std::function<void(const std::string& event)>;

// Registers the game's system callback under a name (the game registers "_systemCallback").
void registerSystemCallback(const std::string& name, SystemCallback callback);
// Raises a system event: the registered callback runs at once. Nothing happens before one is
// registered.
void raiseSystemEvent(const std::string& event);
// Turns a platform event into system events: focus lost raises "resign_active", focus gained
// "become_active", a resize "setup_viewport" then "screen_resize", quitting "save", and a System
// event its own name. Returns true when the event was a System event (nothing else handles it).
bool routePlatformEvent(const platform::Event& event);

}  // namespace frame
