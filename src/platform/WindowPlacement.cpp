/*
 * Turns a window placement into a small JSON object and back, trusting nothing it reads. Reading
 * demands four whole numbers within bounds and gives up on the file as a whole if one fails, while
 * the fullscreen flag is optional. Writing goes through a durable file replacement and checks no
 * bounds itself, so an implausible placement is only turned away at the next read.
 */
#include "platform/WindowPlacement.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/DurableFile.h"
#include "platform/Log.h"

namespace platform {

namespace {
constexpr int kSmallest = 64;
constexpr int kLargest = 16384;
// Far beyond any desktop: a place out there is a damaged file, not a display.
constexpr int kFarthest = 1 << 20;
}  // namespace

bool WindowPlacement::plausible() const {
  return width >= kSmallest && height >= kSmallest && width <= kLargest && height <= kLargest && x > -kFarthest &&
         x < kFarthest && y > -kFarthest && y < kFarthest;
}

std::optional<WindowPlacement> readWindowPlacement(const std::filesystem::path& saveDir) {
  std::ifstream in(saveDir / kWindowPlacementFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON yields a discarded value, which is no object, so each lookup
  // below comes back empty.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  const auto integer = [&j](const char* key) -> std::optional<int> {
    if (!j.is_object()) return std::nullopt;
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Checked as a 64-bit number before narrowing, so a value too large for int cannot wrap into a
    // believable one.
    const auto v = it->get<long long>();
    if (v < -kFarthest || v > kFarthest) return std::nullopt;
    return static_cast<int>(v);
  };
  const std::optional<int> x = integer("x"), y = integer("y"), w = integer("width"), h = integer("height");
  WindowPlacement p;
  if (x && y && w && h) p = {*x, *y, *w, *h, false};
  if (!x || !y || !w || !h || !p.plausible()) {
    log("Window placement ignored", (saveDir / kWindowPlacementFile).string());
    return std::nullopt;
  }
  // j is known to be an object here, since the four numbers were found in it.
  if (const auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) p.fullscreen = it->get<bool>();
  return p;
}

bool writeWindowPlacement(const std::filesystem::path& saveDir, const WindowPlacement& p) {
  const nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
  const std::string failure =
      replaceFileDurably(saveDir, kWindowPlacementFile, std::string(kWindowPlacementFile) + ".tmp", j.dump(2) + "\n");
  // An empty string from replaceFileDurably means success; otherwise it is the reason logged.
  if (!failure.empty()) {
    log("Cannot keep the window placement", (saveDir / kWindowPlacementFile).string(), failure);
    return false;
  }
  return true;
}

}  // namespace platform
