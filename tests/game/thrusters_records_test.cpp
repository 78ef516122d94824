// The records and properties of the four thrusters: what save writes, that a saved part loads
// back to the same record, the fuel left being what is written, and the property lists.

#include <gtest/gtest.h>

#include <vector>

#include "entities/gadgetlib.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetturbine.h"
#include "thrusters_fixture.h"

namespace {

using nlohmann::json;

class ThrusterRecords : public thrusters_test::ThrusterWorld {};

// Each catalogue record is placed, given part-used fuel and saved, and a second part built from
// that save must save to identical JSON. Comparing one save with the next leaves save free to
// write keys the catalogue record lacks, as long as a reload keeps them.
TEST_F(ThrusterRecords, ASavedThrusterLoadsBackToTheSameRecord) {
  struct Case {
    const char* key;
    const char* inherit;
    // Keys the save must hold and keys it must not; a key in neither list goes unchecked, as
    // shader does for rocketx_01.
    std::vector<const char*> has, hasNot;
  } cases[] = {
      {"rocket_01", "CGadgetThrust", {"fuel", "power", "delay", "body"}, {"shader"}},
      {"rocketx_01", "CGadgetThrust", {"fuel", "power", "delay", "body"}, {}},
      {"turbine_01", "CGadgetTurbine", {"fuel", "power"}, {"delay", "body"}},
      {"soda_can_01", "CGadgetSodacan", {"fuel", "power", "delay", "shader"}, {"body"}},
      {"propeller_01", "CGadgetPropeller", {"fuel", "power"}, {"delay", "body"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A copy, so the position and rotation set below stay out of the catalogue entry.
    json record = entities::findGadgetDef(entities::gadgetlib(), c.key)->record();
    record["position"] = {{"x", 120}, {"y", -40}};
    record["rotation"] = 0.25;
    entities::CGadget& part = make<entities::CGadget>(record);
    part.setProperty("fuel", 33.5);  // as if some was burnt
    const json saved = part.save();
    EXPECT_EQ(saved["inherit"], c.inherit);
    EXPECT_EQ(saved["fuel"], 33.5) << "what is left is written";
    EXPECT_EQ(saved["power"], record["power"]);
    for (const char* key : c.has) EXPECT_TRUE(saved.contains(key)) << key;
    for (const char* key : c.hasNot) EXPECT_FALSE(saved.contains(key)) << key;
    if (record.contains("body")) {
      EXPECT_EQ(saved["body"], record["body"]);
    }
    // operator[] on a const json needs the key to exist, so delay is looked up in saved only after
    // contains.
    if (saved.contains("delay")) {
      EXPECT_EQ(saved["delay"], record["delay"]);
    }

    remove(part);
    entities::CGadget& again = make<entities::CGadget>(saved);
    EXPECT_EQ(again.save(), saved);
    EXPECT_EQ(again.getProperty("fuel"), 33.5);
    remove(again);
  }
}

// A part takes the fuel in its record as its full amount. After a save with 12.0 left, the
// reloaded part's fullFuel is therefore 12.0 and no longer the catalogue's amount.
TEST_F(ThrusterRecords, AReloadedTurbineOrPropellerIsFullAtWhatWasLeft) {
  for (const char* key : {"turbine_01", "propeller_01"}) {
    SCOPED_TRACE(key);
    entities::CGadget& part = make<entities::CGadget>(entities::findGadgetDef(entities::gadgetlib(), key)->record());
    part.setProperty("fuel", 12.0);
    const json saved = part.save();
    remove(part);
    entities::CGadget& again = make<entities::CGadget>(saved);
    const auto* turbine = dynamic_cast<entities::CGadgetTurbine*>(&again);
    const auto* propeller = dynamic_cast<entities::CGadgetPropeller*>(&again);
    // One of the two casts yields null for each key; this stops the test before the next line
    // could dereference a null pointer.
    ASSERT_TRUE(turbine || propeller);
    EXPECT_EQ(turbine ? turbine->fullFuel : propeller->fullFuel, 12.0);
    remove(again);
  }
}

// The name lists are compared in order. The propeller lists no fuel, though the tests above set
// and read its fuel by name.
TEST_F(ThrusterRecords, PropertyListsAndTheirTextForms) {
  struct Case {
    const char* key;
    std::vector<std::string> names;
    const char* power;
  } cases[] = {
      {"rocket_01", {"power", "delay", "fuel", "class"}, "120.0000"},
      {"soda_can_01", {"power", "delay", "fuel", "class"}, "50.0000"},
      {"turbine_01", {"power", "fuel", "class"}, "200.0000"},
      {"propeller_01", {"power", "class"}, "10.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    entities::CGadget& part = make<entities::CGadget>(entities::findGadgetDef(entities::gadgetlib(), c.key)->record());
    std::vector<std::string> names;
    for (const auto& d : part.getProperties()) names.push_back(d.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(part.getPropertyAsString("power"), c.power);
    part.setPropertyFromString("power", "7.5");
    EXPECT_EQ(part.getProperty("power"), 7.5);
    EXPECT_EQ(part.getPropertyAsString("class"), entities::findGadgetDef(entities::gadgetlib(), c.key)->gadgetClass);
    remove(part);
  }
}

}  // namespace
