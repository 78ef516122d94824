// Any bytes as a vehicle file: the reader gives a document or an error and never crashes; every
// record of a list resolves to a class (or none) and its fields read or raise the record error;
// what was read writes to a text that reads back to the same list, ordered by name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "entities/gadgetlib.h"
#include "entities/gadgetrecord.h"
#include "entities/vehiclefile.h"

namespace {

void readFields(const nlohmann::json& record) {
  try {
    (void)entities::optionalVec2(record, "size");
    (void)entities::optionalVec2(record, "position");
    (void)entities::optionalText(record, "shader");
    (void)entities::optionalText(record, "shape");
    (void)entities::numberOr(record, "density", 0.1);
    (void)entities::optionalNumber(record, "weldStrength");
    (void)entities::isTrue(record, "static");
  } catch (const entities::GadgetRecordError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json document;
  try {
    document = entities::readVehicleFile(text);
  } catch (const entities::VehicleFileError&) {
    return 0;
  }
  if (!document.is_array()) return 0;
  for (const nlohmann::json& record : document) {
    const entities::GadgetKind kind = entities::gadgetKindOf(record);
    if (kind.def && kind.def->gadgetClass != record.value("class", std::string())) __builtin_trap();
    readFields(record);
  }
  // Texts that are not UTF-8 are written with U+FFFD in their place: what is written reads back.
  const std::string written = entities::writeVehicleFile(document.get<std::vector<nlohmann::json>>());
  const nlohmann::json back = entities::readVehicleFile(written);
  if (!back.is_array() || back.size() != document.size()) __builtin_trap();
  if (entities::writeVehicleFile(back.get<std::vector<nlohmann::json>>()) != written) __builtin_trap();
  return 0;
}
