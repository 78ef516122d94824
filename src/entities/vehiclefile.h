#pragma once
// The vehicle file: "prefabs/" + id + ".veh", a JSON array of part records, one per part. The
// writer orders the records by part name; the reader keeps the file's order, in which the parts
// are built.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace entities {

// The data path of a craft's vehicle file.
std::string vehicleFilePath(const std::string& id);

// A craft has at most this many parts (the catalogue's largest has 17): every pair of parts is
// tested for overlap and may be joined, so the work grows with the square of the count.
inline constexpr std::size_t kMaxVehicleParts = 100;
// Every number of a part record lies within this (world units, radians, seconds, densities):
// far beyond any craft, and small enough that the physics' floats stay sound.
inline constexpr double kLargestVehicleNumber = 1e6;
// A part's "size" (each of its sides, or a circle's diameter) is at most this many world units
// (100 m; the catalogue's largest part is 440): Box2D sums a body's inertia in floats, and a part
// some 5e5 long loses so much of it that taking a neighbour off fails Box2D's own assert.
inline constexpr double kLargestPartSize = 1e4;

struct VehicleFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Decodes the text of a vehicle file. Throws VehicleFileError, with what was wrong and in which
// part, for text that is not JSON (or too large or deep), for more than kMaxVehicleParts parts,
// for a number that is not finite, beyond kLargestVehicleNumber, or a negative density or
// damping, and for a size beyond kLargestPartSize; the document may still be something other than a list, which assembles nothing.
nlohmann::json readVehicleFile(const std::string& text);

// Sorts the records by their "name", ascending (records without one first, in their order), and
// encodes them as a vehicle file.
std::string writeVehicleFile(std::vector<nlohmann::json> records);

}  // namespace entities
