#pragma once
// JSON documents that come from outside the program (descriptions, animations, vehicle files)
// are read with bounds, so that a damaged or hostile file costs work in proportion to what the
// game needs of it: a size limit, a nesting limit, and numbers checked before they are converted.

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace frame {

struct JsonLimits {
  std::size_t maxBytes = std::size_t{8} << 20;  // the game's largest data file is a few kB
  int maxDepth = 32;                            // its deepest nesting is 4
};

// The document the text holds, or nothing with the reason in error (not JSON, too large, nested
// too deeply). Never throws.
std::optional<nlohmann::json> parseBoundedJson(const std::string& text, std::string& error, JsonLimits limits = {});

// A JSON number that converts to a float: finite and within float's range; nothing otherwise
// (and for anything that is not a number).
std::optional<float> finiteFloat(const nlohmann::json& value);
// A JSON number that converts to an int: finite and within [low, high]; it is rounded towards 0.
std::optional<int> boundedInt(const nlohmann::json& value, int low, int high);

}  // namespace frame
