#pragma once
// SDL's game-controller mapping lines ("GUID,name,a:b0,b:b1,dpup:h0.1,...,platform:Linux,") as
// the game writes, keeps and reads them: checked before SDL sees them (a mapping file lies in the
// player's folder and is outside input), built from the elements a player pressed in turn, and
// kept one line per controller in a text file. Pure text work; no SDL here.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The mapping file in the save folder.
inline constexpr const char* kControllerMappingsFile = "controller-mappings.txt";

// One mapped element: a controller's button or axis name in SDL's words ("a", "dpup") and the
// joystick's input it comes from ("b3", "h0.1", "a2", "+a1").
using MappingElement = std::pair<std::string, std::string>;

// The line itself when it is a mapping the game hands to SDL: a 32-digit hex GUID, a name
// without control characters, then known elements each once with a well-formed source, at least
// one, and at most 1024 bytes in all. Otherwise nothing, and why says what is wrong.
std::optional<std::string> checkedMappingLine(std::string_view line, std::string* why = nullptr);

// The line for a joystick with this GUID and name mapped as elements on a platform ("Linux").
// Commas and control characters of the name become spaces.
std::string mappingLine(const std::string& guid, const std::string& name, const std::vector<MappingElement>& elements,
                        const std::string& platformName);

// The lines of a mapping file that check (blank lines and "#" comments skipped); each other
// line counts in rejected.
std::vector<std::string> readMappingFile(std::string_view text, int* rejected = nullptr);

// The mapping file's text with line in place of the line for the same GUID, or added at the end.
std::string withMapping(std::string_view fileText, const std::string& line);

}  // namespace platform
