#pragma once
// The vehicle file: "prefabs/" + id + ".veh", a JSON array of part records, one per part. The
// writer orders the records by part name; the reader keeps the file's order, in which the parts
// are built.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace entities {

// The data path of a craft's vehicle file.
std::string vehicleFilePath(const std::string& id);

// Decodes the text of a vehicle file. Throws nlohmann::json::exception for text that is not
// JSON; the document may still be something other than a list, which assembles nothing.
nlohmann::json readVehicleFile(const std::string& text);

// Sorts the records by their "name", ascending (records without one first, in their order), and
// encodes them as a vehicle file.
std::string writeVehicleFile(std::vector<nlohmann::json> records);

}  // namespace entities
