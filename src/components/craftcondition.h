#pragma once
// Whether the craft of a run can do any more: its button parts still joined, their fuel, and
// whether it has lain stranded where it came down (upside down or on its side with fuel left).
// The controller asks after the frame's tasks and ends the run when the craft is spent or
// stranded. Main thread only.

#include <map>
#include <vector>

#include "components/runrules.h"
#include "entities/vehicleowner.h"

namespace frame {

class CraftCondition {
 public:
  // At the start of a run's flight: each button part's angle now is its pose; not stranded.
  void begin(const entities::VehicleOwner& craft);
  // True when no button part is held by an intact joint any more, or their fuel sums to 0 or
  // less: the craft can fly no further.
  bool spent(const entities::VehicleOwner& craft) const;
  // True once the craft has lain for strandedSeconds with the hero still and nothing on it
  // able to lift it (craftCannotLift): upside down or on its side with fuel left.
  bool stranded(const entities::VehicleOwner& craft);
  // World time since which the craft has lain unable to lift; < 0: it has not.
  double strandedSince() const { return strandedSince_; }

 private:
  // Whether the button part is still held to the craft by an intact joint.
  static bool buttonJoined(const entities::VehicleOwner& craft, const entities::VehicleOwner::ButtonEntry& entry);

  double strandedSince_ = -1.0;
  // The angle of each button part when the run's flight began.
  std::map<const entities::CGadget*, double> buttonStartAngles_;
  // The button parts as the stranded check last saw them, kept for the list's room.
  std::vector<ButtonPart> parts_;
};

}  // namespace frame
