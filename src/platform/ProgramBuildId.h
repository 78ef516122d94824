#pragma once
// The running program's build ID: the digest the linker writes into a note of the executable
// (GNU build-id), read from the program's own loaded headers without touching its file.

#include <optional>
#include <string>

namespace platform {

// The build ID of the running executable as lower-case hex, or none when it has no such note.
std::optional<std::string> programBuildId();

}  // namespace platform
