#pragma once
// The game's settings: configuration that comes with the app's listing and services, in
// data/settings.json, over which the save directory's settings (the JSON object stored under
// "settings" in the local store) may set values of their own. Both are read at each call.
// Main thread only.

#include <string>

namespace state {

// The text setting by name; empty when neither file sets it as a text.
std::string setting(const std::string& name);

}  // namespace state
