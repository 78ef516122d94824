#pragma once
// The desktop window's size, position and fullscreen state, remembered from one launch to the
// next in "window.json" of the save directory. It belongs to this machine and its displays, so
// it lives beside the saved game and never in it (the saved game is what the cloud copies).
// No SDL here: the platform reads it before it opens the window and writes it when it closes.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct WindowPlacement {
  int x = 0, y = 0;           // top-left corner, desktop coordinates
  int width = 0, height = 0;  // window size in the window system's units (not pixels on hi-DPI)
  bool fullscreen = false;
  // Whether the window's size (and place) read as something a window can have.
  bool plausible() const;
};

inline constexpr const char* kWindowPlacementFile = "window.json";

// The placement the file holds; none (logged) when it is missing, unreadable or implausible.
std::optional<WindowPlacement> readWindowPlacement(const std::filesystem::path& saveDir);
// Writes it crash-safe; false (logged) on failure.
bool writeWindowPlacement(const std::filesystem::path& saveDir, const WindowPlacement& placement);

}  // namespace platform
