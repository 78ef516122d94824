#include "entities/vehiclefile.h"

#include <algorithm>

namespace entities {

using nlohmann::json;

namespace {

std::string nameOf(const json& record) {
  if (!record.is_object()) return "";
  const auto it = record.find("name");
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

std::string vehicleFilePath(const std::string& id) { return "prefabs/" + id + ".veh"; }

json readVehicleFile(const std::string& text) { return json::parse(text); }

std::string writeVehicleFile(std::vector<json> records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const json& a, const json& b) { return nameOf(a) < nameOf(b); });
  return json(std::move(records)).dump(2);
}

}  // namespace entities
