/*
 * Parses JSON text within size and depth limits and converts single numbers with range checks.
 * Failures come back as an empty optional, and only the parser adds a reason.
 */
#include "frame/jsondocument.h"

#include <cmath>
#include <limits>

namespace frame {

using nlohmann::json;

std::optional<json> parseBoundedJson(const std::string& text, std::string& error, JsonLimits limits) {
  if (text.size() > limits.maxBytes) {
    error = "is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  bool tooDeep = false;
  // Anything below the depth limit is dropped as it is read, so a deep text costs no memory.
  const json::parser_callback_t depthGuard = [&](int depth, json::parse_event_t, json&) {
    if (depth <= limits.maxDepth) return true;
    tooDeep = true;
    return false;
  };
  // With false as the last argument a syntax error yields a discarded value instead of an
  // exception.
  json parsed = json::parse(text, depthGuard, false);
  if (parsed.is_discarded()) {
    error = "is not JSON";
    return std::nullopt;
  }
  if (tooDeep) {
    error = "is nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return std::nullopt;
  }
  return parsed;
}

std::optional<float> finiteFloat(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  // Tested before the cast, since converting a double beyond float's range is undefined: 1e39 is
  // refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> boundedInt(const json& value, int low, int high) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  // The bounds apply before truncation: with high 10, 10.5 is refused although it would truncate
  // to 10.
  if (!std::isfinite(d) || d < low || d > high) return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace frame
