/*
 * Turns vehicle text into JSON and back. Reading parses within bounds, then for a list of parts
 * checks the count before walking every record's numbers; failures are thrown as VehicleFileError,
 * with the offending part and key named where a number is at fault. Writing sorts the records by
 * name first, so their order in the file does not depend on the order they were collected in,
 * except among equal names.
 */
#include "entities/vehiclefile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "frame/jsondocument.h"

namespace entities {

using nlohmann::json;

namespace {

std::string nameOf(const json& record) {
  if (!record.is_object()) return "";
  const auto it = record.find("name");
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

// Parts are counted from 1 in messages: index 0 named "Nose" reads part 1 "Nose".
std::string partLabel(std::size_t index, const json& record) {
  const std::string name = nameOf(record);
  return "part " + std::to_string(index + 1) + (name.empty() ? "" : " \"" + name + "\"");
}

// Every number of a record, at any depth, is finite and no larger than the limit; the keys that
// the physics takes as rates or densities are not negative; sizes are no larger than a part.
void checkNumbers(const json& value, const std::string& where, const std::string& key) {
  if (value.is_number()) {
    const double v = value.get<double>();
    // The finiteness test is needed besides the limit, because a comparison with NaN is false and
    // would let it through.
    if (!std::isfinite(v) || std::fabs(v) > kLargestVehicleNumber)
      throw VehicleFileError(where + ": \"" + key + "\" is not a finite number from -1e6 to 1e6");
    if (v < 0.0 && (key == "density" || key == "linearDamping" || key == "angularDamping"))
      throw VehicleFileError(where + ": \"" + key + "\" is negative");
    if ((key == "size" || key.rfind("size.", 0) == 0) && std::fabs(v) > kLargestPartSize)
      throw VehicleFileError(where + ": \"" + key + "\" is larger than a part can be (10000)");
    return;
  }
  // Nested keys are joined with dots, so x inside size arrives as "size.x" and meets the size
  // limit. Array elements keep the array's key and are held to the same rules.
  if (value.is_object())
    for (const auto& [k, v] : value.items()) checkNumbers(v, where, key.empty() ? k : key + "." + k);
  if (value.is_array())
    for (const json& v : value) checkNumbers(v, where, key);
}

}  // namespace

std::string vehicleFilePath(const std::string& id) { return "prefabs/" + id + ".veh"; }

json readVehicleFile(const std::string& text) {
  std::string why;
  std::optional<json> document = frame::parseBoundedJson(text, why);
  if (!document) throw VehicleFileError("the vehicle file " + why);
  if (!document->is_array()) return *document;
  if (document->size() > kMaxVehicleParts)
    throw VehicleFileError("the vehicle file has " + std::to_string(document->size()) + " parts, more than " +
                           std::to_string(kMaxVehicleParts));
  for (std::size_t i = 0; i < document->size(); ++i) checkNumbers((*document)[i], partLabel(i, (*document)[i]), "");
  return *document;
}

std::string writeVehicleFile(std::vector<json> records) {
  // Records without a usable name compare as empty and come first; equal names keep their given
  // order.
  std::stable_sort(records.begin(), records.end(),
                   [](const json& a, const json& b) { return nameOf(a) < nameOf(b); });
  // Invalid UTF-8 in a string is written as the replacement character, where the default handler
  // would throw and lose the save.
  return json(std::move(records)).dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace entities
