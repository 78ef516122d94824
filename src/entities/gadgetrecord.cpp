#include "entities/gadgetrecord.h"

#include <charconv>
#include <cstdlib>

namespace entities {

using nlohmann::json;

namespace {

const json* field(const json& record, const char* key) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find(key);
  return it == record.end() || it->is_null() ? nullptr : &*it;
}

double numberIn(const json& value, const char* key) {
  if (!value.is_number()) throw GadgetRecordError(std::string("the field \"") + key + "\" is not a number");
  return value.get<double>();
}

}  // namespace

double numberOr(const json& record, const char* key, double fallback) {
  const json* v = field(record, key);
  return v ? numberIn(*v, key) : fallback;
}

std::optional<double> optionalNumber(const json& record, const char* key) {
  const json* v = field(record, key);
  return v ? std::optional<double>(numberIn(*v, key)) : std::nullopt;
}

double requireNumber(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) throw GadgetRecordError(std::string("the part record has no \"") + key + "\"");
  return numberIn(*v, key);
}

std::optional<std::string> optionalText(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw GadgetRecordError(std::string("the field \"") + key + "\" is not a text");
  return v->get<std::string>();
}

std::optional<engine::Vec2> optionalVec2(const json& record, const char* key) {
  const json* v = field(record, key);
  if (!v) return std::nullopt;
  if (!v->is_object()) throw GadgetRecordError(std::string("the field \"") + key + "\" is not a vector");
  return engine::Vec2{static_cast<float>(requireNumber(*v, "x")), static_cast<float>(requireNumber(*v, "y"))};
}

engine::Vec2 requireVec2(const json& record, const char* key) {
  const std::optional<engine::Vec2> v = optionalVec2(record, key);
  if (!v) throw GadgetRecordError(std::string("the part record has no \"") + key + "\"");
  return *v;
}

bool isTrue(const json& record, const char* key) {
  const json* v = field(record, key);
  return v && v->is_boolean() && v->get<bool>();
}

double recordNumber(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

json vectorRecord(engine::Vec2 v) { return json{{"x", recordNumber(v.x)}, {"y", recordNumber(v.y)}}; }
json vectorRecord(engine::Vec3 v) {
  return json{{"x", recordNumber(v.x)}, {"y", recordNumber(v.y)}, {"z", recordNumber(v.z)}};
}

}  // namespace entities
