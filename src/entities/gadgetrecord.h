#pragma once
// Reading and writing the fields of part records (JSON objects): what every part class's load
// and save need. A required field that is missing, or any field of the wrong kind, throws
// GadgetRecordError with a message that names the key and the part (its "name" and "inherit"),
// which the vehicle loader shows; optional fields fall back to the given default.

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace entities {

struct GadgetRecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A number field, or fallback when absent.
double numberOr(const nlohmann::json& record, const char* key, double fallback);
// A number field, or none when absent.
std::optional<double> optionalNumber(const nlohmann::json& record, const char* key);
// A number field that must be there.
double requireNumber(const nlohmann::json& record, const char* key);
// A text field, or none when absent.
std::optional<std::string> optionalText(const nlohmann::json& record, const char* key);
// A text field that must be there.
std::string requireText(const nlohmann::json& record, const char* key);
// A vector field {"x", "y"} (z is not read), or none when absent.
std::optional<engine::Vec2> optionalVec2(const nlohmann::json& record, const char* key);
engine::Vec2 requireVec2(const nlohmann::json& record, const char* key);
// True only when the field holds true.
bool isTrue(const nlohmann::json& record, const char* key);

// The float as the number it was written as: its shortest decimal form, so that a record says
// 0.01 rather than 0.009999999776.
double recordNumber(float value);
// {"x", "y"} and {"x", "y", "z"} records of vectors, in recordNumber form.
nlohmann::json vectorRecord(engine::Vec2 v);
nlohmann::json vectorRecord(engine::Vec3 v);

}  // namespace entities
