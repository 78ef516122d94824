/*
 * Reads typed fields out of JSON part records and writes vectors back as JSON. The readers share
 * one lookup that treats an absent field and a null one alike; each then decides what absence
 * means: a fallback, an empty optional, false or an exception. Values of the wrong kind throw with
 * a message naming the part, except in isTrue, which answers false.
 */
#include "entities/gadgetrecord.h"

#include <charconv>
#include <cstdlib>

namespace entities {

using nlohmann::json;

namespace {

// Null when the record is no object, lacks the key or holds null there. The pointer leads into the
// record, so it must not outlive it.
const json* field(const json& record, const char* key) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find(key);
  return it == record.end() || it->is_null() ? nullptr : &*it;
}

// The part a record describes, for messages: its name and class as the file gives them.
std::string partOf(const json& record) {
  const json* name = field(record, "name");
  const json* inherit = field(record, "inherit");
  std::string text = "part \"" + (name && name->is_string() ? name->get<std::string>() : std::string()) + "\"";
  if (inherit && inherit->is_string()) text += " (" + inherit->get<std::string>() + ")";
  return text;
}

[[noreturn]] void missing(const json& record, const char* key) {
  throw GadgetRecordError(partOf(record) + " has no \"" + key + "\"");
}

[[noreturn]] void wrongKind(const json& record, const char* key, const char* kind) {
  throw GadgetRecordError(partOf(record) + ": \"" + key + "\" is not " + kind);
}

// Integers pass as well as fractions and come back as double; a boolean or a text such as "5"
// throws.
double numberIn(const json& record, const json& value, const char* key) {
  if (!value.is_number()) wrongKind(record, key, "a number");
  return value.get<double>();
}

}  // namespace

double numberOr(const json& record, const char* key, double fallback) {
  const json* v = field(record, key);
  return v ? numberIn(record, *v, key) : fallback;
}

std::optional<double> optionalNumber(const json& record, const char* key) {
  const json* v = field(record, key);
  return v ? std::optional<double>(numberIn(record, *v, key)) : std::nullopt;
}

double requireNumber(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) missing(record, key);
  return numberIn(record, *v, key);
}

std::optional<std::string> optionalText(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(record, key, "a text");
  return v->get<std::string>();
}

std::string requireText(const json& record, const char* key) {
  const std::optional<std::string> v = optionalText(record, key);
  if (!v) missing(record, key);
  return *v;
}

std::optional<engine::Vec2> optionalVec2(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) return std::nullopt;
  const json* x = field(*v, "x");
  const json* y = field(*v, "y");
  // A vector that is there but incomplete, such as {"x": 1}, throws even in this optional reader;
  // only an absent or null one gives none.
  if (!x || !y || !x->is_number() || !y->is_number()) wrongKind(record, key, "a vector of numbers \"x\" and \"y\"");
  return engine::Vec2{x->get<float>(), y->get<float>()};
}

engine::Vec2 requireVec2(const json& record, const char* key) {
  const std::optional<engine::Vec2> v = optionalVec2(record, key);
  if (!v) missing(record, key);
  return *v;
}

// The number 1 and the text "true" both count as false here.
bool isTrue(const json& record, const char* key) {
  const json* v = field(record, key);
  return v && v->is_boolean() && v->get<bool>();
}

double recordNumber(float value) {
  char buffer[64];
  // to_chars writes the shortest digits that read back as the same float but no terminator, so one
  // byte is kept for the zero that strtod needs.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

json vectorRecord(engine::Vec2 v) { return json{{"x", recordNumber(v.x)}, {"y", recordNumber(v.y)}}; }
json vectorRecord(engine::Vec3 v) {
  return json{{"x", recordNumber(v.x)}, {"y", recordNumber(v.y)}, {"z", recordNumber(v.z)}};
}

}  // namespace entities
