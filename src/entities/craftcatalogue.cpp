/*
 * Describes the crafts in two parallel tables, one of ids and one of prices, ratings and camera
 * settings, both reached by a craft number that starts at 1. The same position in both means the
 * same craft, so a craft must be added, moved or removed in both at once. Camera settings a row
 * leaves out are filled in by the VehicleInfo methods, not in the table.
 */
#include "entities/craftcatalogue.h"

#include <cassert>

namespace entities {

namespace {

constexpr double defaultRunDistance = 4096.0;
constexpr double defaultSelectionDistance = 2048.0;

}  // namespace

double VehicleInfo::runCameraDistance() const { return camDist.value_or(defaultRunDistance); }

// Falls back first to the craft's own run distance and only then to the default. Craft 10 sets
// just 3000 and is shown from 3000; craft 1 sets neither and is shown from 2048, though it runs at
// 4096.
double VehicleInfo::selectionCameraDistance() const {
  if (camSelDist) return *camSelDist;
  return camDist.value_or(defaultSelectionDistance);
}

double VehicleInfo::runCameraOffsetX() const { return camX.value_or(0.0); }

const std::vector<std::string>& supportedVehicles() {
  // Ids are not craft numbers: craft 8 has the id "9", and the id "8" belongs to craft 10.
  static const std::vector<std::string> ids = {"6", "s1", "s2", "ent", "c", "4", "5",
                                               "9", "10", "8",  "7",   "c2", "v", "cb"};
  return ids;
}

const std::vector<VehicleInfo>& vehicleInfos() {
  using std::nullopt;
  // desc, price, gems, fuel, weight, strength, camDist, camSelDist, camX
  static const std::vector<VehicleInfo> infos = {
      {"Zerero Vurar", 1000, 0, 0.6, 0.5, 0.4, nullopt, nullopt, 300},
      {"Roriz-e-zedozu", 500, 0, 0.4, 0.2, 0.1, 3000, 2048, 500},
      {"Roriz-e-zedozu II", 1000, 0, 0.4, 0.22, 0.25, 3000, 2048, 500},
      {"USS Enterprise", 0, 30, 0.6, 0.7, 0.4, nullopt, nullopt, 300},
      {"Chopper", 2000, 0, 0.2, 0.6, 0.3, 3000, 2048, 500},
      {"Apollo", 2000, 0, 0.5, 1, 0.6, nullopt, nullopt, 300},
      {"Apollo 2", 0, 30, 0.5, 0.8, 0.5, nullopt, nullopt, 300},
      {"Walker", 3000, 0, 0.5, 0.7, 0.6, 3000, 2048, 300},
      {"Pogo Flyer", 0, 40, 0.6, 0.5, 0.5, 3000, 2048, 300},
      {"Spider", 3000, 0, 0.6, 1, 0.4, 3000, nullopt, nullopt},
      {"Limo", 0, 99, 0.5, 0.8, 0.5, 4096, nullopt, 300},
      {"Chopper II", 10000, 0, 0.5, 0.7, 0.6, 3000, 2048, 500},
      {"V-Takeoff", 0, 120, 0.8, 1, 0.9, nullopt, nullopt, 300},
      {"Redaz Ezezer", 0, 120, 0.8, 0.8, 0.9, nullopt, nullopt, 300},
  };
  return infos;
}

bool isVehicleIndex(int index) { return index >= 1 && index <= vehicleCount; }

// Needs a number that passes isVehicleIndex(); craft 1 is element 0.
const std::string& supportedVehicle(int index) {
  assert(isVehicleIndex(index) && "crafts are numbered from 1 to 14");
  return supportedVehicles()[static_cast<std::size_t>(index - 1)];
}

const VehicleInfo& vehicleInfo(int index) {
  assert(isVehicleIndex(index) && "crafts are numbered from 1 to 14");
  return vehicleInfos()[static_cast<std::size_t>(index - 1)];
}

// Half of what backgroundSide() gives for the same arguments: a distance of 4096 at aspect 2 makes
// a depth of 1024 and a side of 2048.
double cameraDepth(double distance, double aspect) {
  assert(aspect > 0.0);
  return distance / (2.0 * aspect);
}

double backgroundSide(double distance, double aspect) {
  assert(aspect > 0.0);
  return distance / aspect;
}

}  // namespace entities
