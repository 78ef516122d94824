#pragma once
// The fourteen crafts of the game: which vehicle file holds each, what it costs, the three bar
// values the selection screen shows and where the camera stands while it flies. A craft is
// known by its index, 1 to 14, the same everywhere (the saved game keeps it). Read-only data
// that lives for the whole program.

#include <optional>
#include <string>
#include <vector>

namespace entities {

inline constexpr int vehicleCount = 14;

// The selection screen's and the run's view of one craft.
struct VehicleInfo {
  std::string desc;        // the name shown on the selection screen
  double price = 0.0;      // coins; 0: no coin cost
  double gems = 0.0;       // gems; 0: no gem cost
  double fuel = 0.0;       // the bars "Fuel efficiency", "Weight", "Strength", 0 to 1, shown only
  double weight = 0.0;
  double strength = 0.0;
  std::optional<double> camDist;     // camera distance in the run, world units
  std::optional<double> camSelDist;  // camera distance on the selection screen
  std::optional<double> camX;        // the run camera's horizontal offset from the craft

  // camDist, or 4096 when absent.
  double runCameraDistance() const;
  // camSelDist, else camDist, else 2048.
  double selectionCameraDistance() const;
  // camX, or 0 when absent: the camera straight over the craft.
  double runCameraOffsetX() const;
};

// Per index from 1, the craft's vehicle-file id: the craft is read from "prefabs/" + id + ".veh".
// Element 0 is craft 1.
const std::vector<std::string>& supportedVehicles();
// Per index from 1, the craft's record; element 0 is craft 1.
const std::vector<VehicleInfo>& vehicleInfos();

// Whether index names a craft (1 to 14).
bool isVehicleIndex(int index);
// The file id and the record of craft index (1 to 14; asserted).
const std::string& supportedVehicle(int index);
const VehicleInfo& vehicleInfo(int index);

// Where a camera distance d puts the camera on a screen of aspect a (width over height): at
// depth d / (2a) in front of the scene plane, with a background square d / a on a side.
double cameraDepth(double distance, double aspect);
double backgroundSide(double distance, double aspect);

}  // namespace entities
