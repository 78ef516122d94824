// Any bytes as a vehicle file, built as the game builds a craft: read, every part made through
// the factory, overlapping parts joined, then 30 physics steps and the craft taken down again.
// Whatever the file holds, this logs or alerts and never crashes, asserts in the physics, hangs
// or leaks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/Physics.h"
#include "entities/vehicleowner.h"
#include "entities/vehiclefile.h"
#include "fuzz_world.h"

namespace {

// The craft's owner: an error is only noted (the game shows it in an alert).
struct Owner : entities::VehicleOwner {
  void showVehicleError(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::World& w = fuzzing::world();
  nlohmann::json document;
  try {
    document = entities::readVehicleFile(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const entities::VehicleFileError&) {
    return 0;
  }
  w.engine->physics().recreate();
  {
    Owner owner;
    owner.loadVehicle(document, std::nullopt, true);
    for (int frame = 0; frame < 30; ++frame) w.engine->runFrame();
    owner.deleteVehicle();
  }
  w.engine->runFrame();
  return 0;
}
