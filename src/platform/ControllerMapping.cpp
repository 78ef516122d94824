/*
 * Checks, builds and stores controller mapping lines as plain text. Reading a file splits it into
 * lines and passes each through the one checker, which walks the comma-separated parts once from
 * left to right and gives back a copy only if all of them hold. Building a line and putting it
 * into a file's text do not call the checker, so such a line meets it only when it is read back.
 * No state is kept between calls.
 */
#include "platform/ControllerMapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace platform {

namespace {

constexpr std::size_t kGuidLength = 32;
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxName = 128;

// The keys accepted before the colon. The last three are handled apart in checkedMappingLine and
// do not count as mapped; hint is listed so that it is refused with its own reason.
constexpr std::array<std::string_view, 30> kElements{
    "a",          "b",         "x",          "y",         "back",          "guide",         "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup",       "dpdown",        "dpleft",
    "dpright",    "misc1",     "paddle1",    "paddle2",   "paddle3",       "paddle4",       "touchpad",
    "leftx",      "lefty",     "rightx",     "righty",    "lefttrigger",   "righttrigger",  "platform",
    "crc",        "hint"};

bool isDigits(std::string_view s) {
  return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "b3", "h0.1" (hat masks 1, 2, 4, 8), "a2", "+a1", "-a1", "a2~" (inverted).
bool isSource(std::string_view s) {
  if (s.size() >= 2 && s[0] == 'b') return isDigits(s.substr(1));
  if (s.size() >= 4 && s[0] == 'h') {
    // In "h0.1" the dot is at 2, so the index is "0" and the mask "1". The mask is compared as
    // text: "3" or "01" fails.
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos || !isDigits(s.substr(1, dot - 1))) return false;
    const std::string_view mask = s.substr(dot + 1);
    return mask == "1" || mask == "2" || mask == "4" || mask == "8";
  }
  // Sign and tilde may occur together: "-a1~" is cut to "a1". They belong to axes only, so "+b3"
  // becomes "b3" and fails the test for 'a'.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (!s.empty() && s.back() == '~') s.remove_suffix(1);
  return s.size() >= 2 && s[0] == 'a' && isDigits(s.substr(1));
}

bool isPlatformName(std::string_view s) {
  return s == "Linux" || s == "Windows" || s == "Mac OS X" || s == "iOS" || s == "Android";
}

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
// count as control characters.
bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::optional<std::string> refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

std::string_view guidOf(std::string_view line) { return line.substr(0, std::min(line.find(','), line.size())); }

}  // namespace

// Stops at the first thing that does not hold, so why gets one reason; on success why is left
// untouched.
std::optional<std::string> checkedMappingLine(std::string_view line, std::string* why) {
  if (line.size() > kMaxLine) return refuse(why, "longer than 1024 bytes");
  if (hasControl(line)) return refuse(why, "a control character");
  const std::size_t firstComma = line.find(',');
  // This also proves that the line has more than 32 bytes, which the iterator range of the next
  // check relies on.
  if (firstComma != kGuidLength) return refuse(why, "no 32-digit GUID first");
  if (!std::all_of(line.begin(), line.begin() + kGuidLength, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return refuse(why, "the GUID is not hexadecimal");
  const std::size_t secondComma = line.find(',', firstComma + 1);
  if (secondComma == std::string_view::npos) return refuse(why, "no name");
  const std::string_view name = line.substr(firstComma + 1, secondComma - firstComma - 1);
  if (name.empty() || name.size() > kMaxName) return refuse(why, "an empty or overlong name");
  std::set<std::string_view> seen;
  int mapped = 0;
  std::size_t at = secondComma + 1;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(',', at), line.size());
    const std::string_view element = line.substr(at, end - at);
    at = end + 1;
    if (element.empty()) {
      // A single comma at the end leaves at equal to line.size() and simply ends the loop. This
      // break takes a second one, as in "a:b0,,", while "a:b0,,b:b1" is refused.
      if (end == line.size() || end + 1 == line.size()) break;  // the trailing comma
      return refuse(why, "an empty element");
    }
    const std::size_t colon = element.find(':');
    if (colon == std::string_view::npos) return refuse(why, "an element without a colon");
    const std::string_view key = element.substr(0, colon), value = element.substr(colon + 1);
    if (std::find(kElements.begin(), kElements.end(), key) == kElements.end()) return refuse(why, "an unknown element");
    if (!seen.insert(key).second) return refuse(why, "an element twice");
    if (key == "platform") {
      if (!isPlatformName(value)) return refuse(why, "an unknown platform");
    } else if (key == "crc") {
      if (value.size() != 4 || !std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return refuse(why, "a malformed crc");
    } else if (key == "hint") {
      return refuse(why, "hints are not taken from a file");
    } else {
      if (!isSource(value)) return refuse(why, "a malformed input of the joystick");
      // Only elements with a joystick input count, so a line holding just a platform is refused
      // below.
      ++mapped;
    }
  }
  if (mapped == 0) return refuse(why, "nothing mapped");
  return std::string(line);
}

std::string mappingLine(const std::string& guid, const std::string& name, const std::vector<MappingElement>& elements,
                        const std::string& platformName) {
  std::string shown = name.substr(0, kMaxName);
  for (char& c : shown)
    if (c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  // The checker refuses an empty name, hence the substitute. A name of ",," has become two spaces
  // by now and is replaced too.
  if (shown.empty() || std::all_of(shown.begin(), shown.end(), [](char c) { return c == ' '; }))
    shown = "Controller";
  std::string line = guid + "," + shown + ",";
  for (const MappingElement& e : elements) line += e.first + ":" + e.second + ",";
  line += "platform:" + platformName + ",";
  return line;
}

std::vector<std::string> readMappingFile(std::string_view text, int* rejected) {
  std::vector<std::string> lines;
  if (rejected) *rejected = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The carriage return has to go before the check, which would refuse it as a control
    // character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (const std::optional<std::string> ok = checkedMappingLine(line)) lines.push_back(*ok);
    else if (rejected) ++*rejected;
  }
  return lines;
}

// Copies the old lines with another GUID and appends the new one, so a replaced mapping moves to
// the end. Every old line with the same GUID goes, and blank lines are dropped, but unchecked text
// such as comments stays. GUIDs are compared as text, so a difference in case makes them
// different.
std::string withMapping(std::string_view fileText, const std::string& line) {
  std::string out;
  std::size_t at = 0;
  while (at < fileText.size()) {
    const std::size_t end = std::min(fileText.find('\n', at), fileText.size());
    const std::string_view old = fileText.substr(at, end - at);
    at = end + 1;
    if (old.empty() || guidOf(old) == guidOf(line)) continue;
    out.append(old);
    out += '\n';
  }
  return out + line + "\n";
}

}  // namespace platform
