// The part catalogues and the factory: which class a record builds and which entry becomes its
// definition.

#include "entities/gadgetlib.h"
#include "gadget_fixture.h"

namespace {

using gadget_test::GadgetWorld;
using nlohmann::json;

TEST(GadgetLibrary, LookupByClassFindsTheFirstEntry) {
  struct Case {
    const char* gadgetClass;
    const char* key;
  };
  for (const Case& c : std::vector<Case>{{"Rocketx", "rocketx_01"}, {"Tobbin", "tobbin"}, {"WheelPlane", "wheel_03"}}) {
    const entities::GadgetDef* d = entities::getGadgetByClass(c.gadgetClass);
    // A failed lookup ends the test here, before d->key would read through a null pointer.
    ASSERT_NE(d, nullptr) << c.gadgetClass;
    EXPECT_EQ(d->key, c.key);
  }
  EXPECT_EQ(entities::getGadgetByClass("Spaceship"), nullptr);
  EXPECT_EQ(entities::getGadgetByClass(""), nullptr) << "props carry no class";
  // Both counts are exact, so adding or removing a catalogue entry means changing them here as
  // well.
  EXPECT_EQ(entities::gadgetlib().size(), 16u);
  EXPECT_EQ(entities::proplib().size(), 8u);
}

// record() turns an entry into the JSON that the factory loads. Values an entry does not set are
// left out of the record, as dampingRatio is for the wheel and shader for the rocket.
TEST(GadgetLibrary, EntriesAreCompletePartRecords) {
  const json wheel = entities::findGadgetDef(entities::gadgetlib(), "wheel_03")->record();
  EXPECT_EQ(wheel["inherit"], "CGadgetWheelSuspension");
  // Size takes two forms: a single number for this wheel, and an x and y pair for the rocket
  // below.
  EXPECT_EQ(wheel["size"], 128);
  EXPECT_EQ(wheel["suspshader"], "plane_wheel_01_suspension");
  EXPECT_FALSE(wheel.contains("dampingRatio"));
  const json rocket = entities::findGadgetDef(entities::gadgetlib(), "rocket_01")->record();
  EXPECT_EQ(rocket["size"], (json{{"x", 90}, {"y", 256}}));
  EXPECT_EQ(rocket["weldStrength"], 4);
  EXPECT_EQ(rocket["fuel"], 360);
  EXPECT_FALSE(rocket.contains("shader"));
  const json block = entities::findGadgetDef(entities::proplib(), "block_circle")->record();
  EXPECT_EQ(block["static"], true);
  EXPECT_EQ(block["shape"], "circle");
  // The missing class matters to the factory, which then falls back to the inherit name, as the
  // block_box case in SetsClassAndDefinition shows.
  EXPECT_FALSE(block.contains("class"));
  EXPECT_EQ(block["position"], (json{{"x", 0}, {"y", 0}}));
}

// An inherit in the record decides the class to build, and without one the catalogue entry found
// by class supplies it. So "Rocket" alone builds CGadgetThrust, while "Rocket" with CGadgetTurbine
// builds the turbine and still gets rocket_01 as its definition.
TEST(GadgetLibrary, KindComesFromInheritAndTheEntryFromClass) {
  struct Case {
    json record;
    std::string className;
    const char* defKey;  // null: no definition
  };
  // A class that only repeats a C++ class name is in no catalogue entry, so the kind is known but
  // the definition is null. A record with neither key, or one that is not an object, gives an
  // empty kind instead of throwing.
  const std::vector<Case> cases = {
      {{{"inherit", "CGadgetStruct"}, {"class", "SteelBeam"}}, "CGadgetStruct", "steel_beam_01"},
      {{{"inherit", "CGadgetStruct"}, {"class", "CGadgetStruct"}}, "CGadgetStruct", nullptr},
      {{{"inherit", "CGadgetStar"}, {"class", "CGadgetStar"}}, "CGadgetStar", nullptr},
      {{{"class", "Rocket"}}, "CGadgetThrust", "rocket_01"},
      {{{"inherit", "CGadgetTurbine"}, {"class", "Rocket"}}, "CGadgetTurbine", "rocket_01"},
      {{{"name", "x"}}, "", nullptr},
      {json::array(), "", nullptr},
  };
  for (const Case& c : cases) {
    const entities::GadgetKind kind = entities::gadgetKindOf(c.record);
    EXPECT_EQ(kind.className, c.className) << c.record.dump();
    // Pointers are compared, so the definition has to be the catalogue's own entry and not an
    // equal copy.
    EXPECT_EQ(kind.def, c.defKey ? entities::findGadgetDef(entities::gadgetlib(), c.defKey) : nullptr)
        << c.record.dump();
  }
}

using Factory = GadgetWorld;

TEST_F(Factory, SetsClassAndDefinition) {
  const auto beam = entities::gadgetfactory_Create(
      {{"inherit", "CGadgetStruct"}, {"class", "SteelBeam"}, {"name", "b"}, {"size", {{"x", 256}, {"y", 66}}}});
  EXPECT_EQ(beam->getName(), "CGadgetStruct");
  EXPECT_EQ(beam->gadgetClass, "SteelBeam");
  ASSERT_NE(beam->def, nullptr);
  EXPECT_EQ(beam->def->knockSoundEffect, "steel_knock");

  // With no class in the record, gadgetClass becomes "CGadgetStruct". No catalogue entry has that
  // class, so def stays null.
  const auto block = entities::gadgetfactory_Create(entities::findGadgetDef(entities::proplib(), "block_box")->record());
  EXPECT_EQ(block->gadgetClass, "CGadgetStruct") << "an entry without class keeps its inherit";
  EXPECT_EQ(block->getProperty("class"), "CGadgetStruct");
  EXPECT_EQ(block->def, nullptr);
  EXPECT_EQ(block->so->name(), "Block Box");

  // The name passed as second argument wins over the one in the record.
  const auto named = entities::gadgetfactory_Create(entities::findGadgetDef(entities::gadgetlib(), "wood_plank_01")->record(),
                                                    std::string("chosen"));
  EXPECT_EQ(named->so->name(), "chosen");
}

TEST_F(Factory, UnknownClassesAreErrorsThatLeaveNothingBehind) {
  EXPECT_THROW(entities::gadgetfactory_Create({{"inherit", "CGadgetNobody"}}), entities::GadgetRecordError);
  EXPECT_THROW(entities::gadgetfactory_Create({{"name", "nothing"}}), entities::GadgetRecordError);
  const std::size_t before = frame::core::root()->children().size();
  // The class is known here, so the failure comes from loading: density is text where a number is
  // needed. An object made before the throw must not stay in the scene.
  EXPECT_THROW(entities::gadgetfactory_Create(
                   {{"inherit", "CGadgetStruct"}, {"name", "bad"}, {"size", {{"x", 5}, {"y", 5}}}, {"density", "heavy"}}),
               entities::GadgetRecordError);
  // Running a frame lets pending destructions happen before the children are counted again.
  engine().runFrame();
  EXPECT_EQ(frame::core::root()->children().size(), before);
}

}  // namespace
