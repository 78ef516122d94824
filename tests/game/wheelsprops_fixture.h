/*
 * Sets up a test world in which the factory can build wheels, wings, tails, horns and props from
 * JSON records. A test takes a record from the builders, changes fields if it needs to, and passes
 * it to make, which works once SetUp has registered the classes.
 */
#pragma once
// The gadget world with the wheels, the aerodynamic parts, the horn and the props registered,
// and small record builders for them.

#include <memory>
#include <string>

#include "entities/gadgetfactory.h"
#include "entities/wheelsprops.h"
#include "gadget_fixture.h"

namespace wheelsprops_test {

using nlohmann::json;

inline json at(float x, float y) { return {{"x", x}, {"y", y}}; }

inline json plankRecord(const std::string& name, float x, float y, bool isStatic = false) {
  json r = {{"inherit", "CGadgetStruct"}, {"class", "WoodPlank"}, {"name", name},
            {"shader", "wood_plank_01"},  {"size", at(256, 70)},    {"density", 50},
            {"weldStrength", 200},        {"position", at(x, y)}};
  if (isStatic) r["static"] = true;
  return r;
}

// The size is one number, the diameter, where a plank's is an x/y pair; 128 gives a collider of
// radius 64.
inline json wheelRecord(const std::string& inherit, const std::string& cls, const std::string& name, float x,
                        float y) {
  return {{"inherit", inherit}, {"class", cls},     {"name", name},
          {"size", 128},        {"density", 70},    {"shader", "tractor_wheel_01"},
          {"position", at(x, y)}, {"weldStrength", 200}};
}

class PartsWorld : public gadget_test::GadgetWorld {
 protected:
  // The base world is set up first, then the extra classes are added to it.
  void SetUp() override {
    GadgetWorld::SetUp();
    entities::registerWheelAndPropGadgets();
  }
  static std::unique_ptr<entities::CGadget> make(const json& record) { return entities::gadgetfactory_Create(record); }
};

}  // namespace wheelsprops_test
