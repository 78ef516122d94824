// The structural part in a real headless engine: building from records, properties, its saved
// record, welding and the knock it plays.

#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetlib.h"
#include "entities/jointcomponent.h"
#include "gadget_fixture.h"
#include "state/gamestate.h"

namespace {

using entities::CGadget;
using entities::CGadgetStruct;
using gadget_test::GadgetWorld;
using nlohmann::json;

// A record for a 256 by 70 plank whose class has a catalogue entry. It sets no weldStrength, so
// tests that need a known threshold set one on the part, and the name is what a joint reports for
// its two ends.
json plank(const std::string& name, float x, float y = 0.0f) {
  return {{"inherit", "CGadgetStruct"}, {"class", "WoodPlank"}, {"name", name}, {"shader", "wood_plank_01"},
          {"size", {{"x", 256}, {"y", 70}}},  {"density", 50},       {"position", {{"x", x}, {"y", y}, {"z", 0}}}};
}

class StructPart : public GadgetWorld {
 protected:
  // The caller owns the part. A part held in a test's local variable is destroyed at the end of
  // the test body, before TearDown() stops the engine it lives in.
  std::unique_ptr<CGadget> make(const json& record) { return entities::gadgetfactory_Create(record); }
};

TEST_F(StructPart, LoadingShrinksTheColliderAndFillsDefaults) {
  const auto part = make({{"inherit", "CGadgetStruct"}, {"name", "p"}, {"size", {{"x", 256}, {"y", 70}}}});
  ASSERT_TRUE(part->collider && part->body && part->so);
  EXPECT_FALSE(part->collider->isCircle());
  // The collider loses 16 from each dimension: 256 by 70 becomes 240 by 54.
  EXPECT_EQ(part->collider->size(), (engine::Vec2{240.0f, 54.0f}));
  EXPECT_FLOAT_EQ(part->collider->density(), 0.1f);
  EXPECT_EQ(part->collider->categoryBits(), CGadget::structualCategory);
  EXPECT_EQ(part->collider->maskBits(), 255);
  EXPECT_TRUE(part->body->dynamic());
  EXPECT_FLOAT_EQ(part->body->angle(), 0.0f);
  EXPECT_FLOAT_EQ(part->body->linearDamping(), 0.01f);
  EXPECT_FLOAT_EQ(part->body->angularDamping(), 0.01f);
  EXPECT_TRUE(part->body->inWorld());
  EXPECT_EQ(part->sprite, nullptr) << "no shader, no sprite";
  EXPECT_TRUE(part->getProperty("shader").is_null());
  EXPECT_FALSE(part->save().contains("shader"));
  // "static" is written only for a static part, so a dynamic one is recognised by the missing key.
  EXPECT_FALSE(part->save().contains("static"));
}

TEST_F(StructPart, SpriteKeepsTheDrawnSizeAndTheRecordToo) {
  const auto part = make(plank("p", 10.0f, 20.0f));
  ASSERT_NE(part->sprite, nullptr);
  EXPECT_EQ(part->sprite->size, (engine::Vec2{256.0f, 70.0f}));
  const json saved = part->save();
  // The record gives the full 256 by 70, not the collider's 240 by 54. Otherwise each save and
  // load would shrink the part by another 16.
  EXPECT_EQ(saved["size"], (json{{"x", 256}, {"y", 70}}));
  EXPECT_EQ(saved["inherit"], "CGadgetStruct");
  EXPECT_EQ(saved["class"], "WoodPlank");
  EXPECT_EQ(saved["shader"], "wood_plank_01");
  EXPECT_EQ(saved["shape"], "box");
  EXPECT_EQ(saved["position"], (json{{"x", 10}, {"y", 20}, {"z", 0}}));
  // The comparison is with the double 0.01, so a float widened on its way into the record, about
  // 0.0099999998, would fail here.
  EXPECT_EQ(saved["linearDamping"], 0.01);
}

TEST_F(StructPart, StaticCircleRecordRoundTrips) {
  json record = {{"inherit", "CGadgetStruct"}, {"name", "b"}, {"shape", "circle"}, {"static", true},
                 {"size", {{"x", 256}, {"y", 256}}}, {"rotation", 0.5}, {"weldStrength", 30}};
  const auto part = make(record);
  EXPECT_TRUE(part->collider->isCircle());
  // The circle shrinks like the box: (256 - 16) / 2 = 120. Saving reverses it, as 2 * 120 + 16 =
  // 256.
  EXPECT_FLOAT_EQ(part->collider->radius(), 120.0f);
  const json saved = part->save();
  EXPECT_EQ(saved["static"], true);
  EXPECT_EQ(saved["shape"], "circle");
  EXPECT_EQ(saved["size"], (json{{"x", 256}, {"y", 256}}));
  EXPECT_EQ(saved["weldStrength"], 30);
  EXPECT_EQ(saved["rotation"], 0.5);
}

TEST_F(StructPart, MissingSizeIsAnError) {
  EXPECT_THROW(make({{"inherit", "CGadgetStruct"}, {"name", "p"}}), std::exception);
  // A single number is a valid size for a wheel but not for a structural part, which needs x and
  // y.
  EXPECT_THROW(make({{"inherit", "CGadgetStruct"}, {"name", "p"}, {"size", 12}}), std::exception);
}

TEST_F(StructPart, PropertiesReadAndPrintByType) {
  const auto part = make(plank("p", 0.0f));
  // This replaces the record's density of 50, so that the text form has a fraction to show.
  part->setProperty("density", 0.1);
  struct Case {
    const char* name;
    const char* text;
  };
  // Vectors print with two decimals, single fractional values with four and the bit fields as
  // whole numbers. Here "size" is the collider's shrunk size, unlike in save(). weldStrength reads
  // nil because the catalogue entry does not fill it in.
  const std::vector<Case> cases = {
      {"name", "p"},
      {"shader", "wood_plank_01"},
      {"shape", "box"},
      {"size", "{x=240.00, y=54.00}"},
      {"static", "false"},
      {"density", "0.1000"},
      {"category", "1"},
      {"maskbits", "255"},
      {"position", "{x=0.00, y=0.00}"},
      {"rotation", "0.0000"},
      {"weldStrength", "nil"},
      {"class", "WoodPlank"},
  };
  for (const Case& c : cases) EXPECT_EQ(part->getPropertyAsString(c.name), c.text) << c.name;
  EXPECT_EQ(part->getPropertyType("size"), entities::PropertyType::Vector2);
  EXPECT_EQ(part->getPropertyType("class"), entities::PropertyType::String) << "the base's list follows";
  EXPECT_EQ(part->getProperties().size(), 15u);
}

TEST_F(StructPart, PropertiesSetFromText) {
  const auto part = make(plank("p", 0.0f));
  // Size set as a property is the collider's size and is taken as given: nothing is subtracted,
  // and a negative number is not refused.
  part->setPropertyFromString("size", "{x=300.00, y=-12.50}");
  EXPECT_EQ(part->getProperty("size"), (json{{"x", 300}, {"y", -12.5}}));
  EXPECT_EQ(part->sprite->size, (engine::Vec2{300.0f, -12.5f})) << "the sprite takes the size unshrunk";
  part->setPropertyFromString("size", "{x=10.00}");
  EXPECT_EQ(part->getProperty("size"), (json{{"x", 300}, {"y", -12.5}})) << "one number changes nothing";

  struct Case {
    const char* name;
    const char* text;
    json expected;
  };
  // The cases run in order on one part, and some rely on the one before: "yes" has to turn off the
  // static flag that "1" turned on, and "square" has to turn the circle back into a box. Text that
  // is not recognised therefore writes the default instead of being ignored.
  const std::vector<Case> cases = {
      {"static", "1", true},       {"static", "yes", false}, {"static", "true", true},
      {"density", "2.5", 2.5},     {"category", "4", 4},     {"maskbits", "127", 127},
      {"shape", "circle", "circle"}, {"shape", "square", "box"}, {"rotation", "0.25", 0.25},
      {"name", "renamed", "renamed"}, {"linearDamping", "0.5", 0.5},
  };
  for (const Case& c : cases) {
    part->setPropertyFromString(c.name, c.text);
    EXPECT_EQ(part->getProperty(c.name), c.expected) << c.name << " from " << c.text;
  }
  EXPECT_EQ(part->so->name(), "renamed");
  part->setPropertyFromString("position", "{x=50.00, y=-25.00}");
  // The body is at the new place at once, without a physics step in between.
  EXPECT_EQ(part->body->position(), (engine::Vec2{50.0f, -25.0f}));
  part->setPropertyFromString("depth", "3.0");
  EXPECT_FLOAT_EQ(part->so->worldPosition().z, 3.0f);
}

TEST_F(StructPart, SelectionTintsTheSprite) {
  const auto part = make(plank("p", 0.0f));
  part->setSelected(true);
  // Selecting keeps red and halves green and blue. Deselecting writes plain white.
  EXPECT_EQ(part->sprite->color, (engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f}));
  part->setSelected(false);
  EXPECT_EQ(part->sprite->color, (engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f}));
  const auto bare = make({{"inherit", "CGadgetStruct"}, {"name", "q"}, {"size", {{"x", 10}, {"y", 10}}}});
  bare->setSelected(true);  // no sprite: left alone
}

TEST_F(StructPart, WeldJoinsBothInTheCraftsGroupWithTheCombinedThreshold) {
  auto a = make(plank("a", 0.0f));
  a->weldStrength = 200.0;
  // Only the class differs from a plank; size and shader stay the plank's, since the test needs
  // just the strength set below.
  json beam = plank("b", 200.0f);
  beam["class"] = "SteelBeam";
  auto b = make(beam);
  b->weldStrength = 400.0;
  const engine::ObjectPtr joint = a->weldOn(*b);
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->name(), "Weld");
  const auto* weld = entities::CJointComponent::find(*joint, "weld");
  ASSERT_NE(weld, nullptr);
  EXPECT_EQ(weld->firstObject(), "a");
  EXPECT_EQ(weld->secondObject(), "b");
  // The threshold comes from combineStrength(): (200 + 400) / 10 = 60.
  EXPECT_FLOAT_EQ(weld->joint()->breakThreshold(), 60.0f);
  EXPECT_FALSE(weld->broken());
  EXPECT_EQ(a->collider->groupIndex(), -1);
  EXPECT_EQ(b->collider->groupIndex(), -1);
  // Only the part that made the joint counts it, so the partner stays at 0.
  EXPECT_EQ(a->weldCount, 1);
  EXPECT_EQ(b->weldCount, 0);
  a->unweld();
  EXPECT_EQ(a->collider->groupIndex(), 0);
  EXPECT_EQ(a->weldCount, 0);
}

TEST_F(StructPart, HeroAndTwoHandingOverPartsAreNeverWelded) {
  auto a = make(plank("a", 0.0f));
  auto hero = make({{"inherit", "TestGadgetHero"}, {"name", "h"}});
  EXPECT_EQ(a->weldOn(*hero), nullptr);
  // The refusal has to come before any change, so the plank is not left in the craft's group
  // without a joint.
  EXPECT_EQ(a->collider->groupIndex(), 0);
  auto horn1 = make({{"inherit", "TestGadgetHorn"}, {"name", "h1"}, {"size", {{"x", 139}, {"y", 75}}}});
  auto horn2 = make({{"inherit", "TestGadgetHorn"}, {"name", "h2"}, {"size", {{"x", 139}, {"y", 75}}}});
  // Each horn would hand the weld to the other, so neither makes it and the result is null.
  EXPECT_EQ(horn1->weldOn(*horn2), nullptr);
  // A horn met by a plank welds from its own side.
  const engine::ObjectPtr joint = a->weldOn(*horn1);
  ASSERT_NE(joint, nullptr);
  // The call was made on the plank, but the horn took over. It is therefore the joint's first
  // object, and its count is the one that rises.
  EXPECT_EQ(entities::CJointComponent::find(*joint, "weld")->firstObject(), "h1");
  EXPECT_EQ(horn1->weldCount, 1);
}

// The threshold is a loudness of 0.35, which is crossed between impulses 0.28 and 0.3.
// KnocksAreSpacedAndEndAfterEleven relies on this with 1.0 as a loud hit and 0.2 as one too soft.
TEST(StructKnock, LoudnessAndItsThreshold) {
  EXPECT_NEAR(CGadgetStruct::knockLoudness(1.0), 0.78, 0.005);
  EXPECT_LT(CGadgetStruct::knockLoudness(0.28), 0.35);
  EXPECT_GT(CGadgetStruct::knockLoudness(0.3), 0.35);
}

TEST_F(StructPart, KnockNeedsACatalogueEffect) {
  auto withDef = make(plank("a", 0.0f));
  ASSERT_NE(withDef->def, nullptr);
  auto partner = make(plank("b", 200.0f));
  // Welding is what sets up the knock: it takes the effect from the part's definition and puts a
  // handler on the partner's collider.
  withDef->weldOn(*partner);
  auto& knocking = static_cast<CGadgetStruct&>(*withDef);
  ASSERT_NE(knocking.knock(), nullptr);
  EXPECT_EQ(knocking.knock()->effect, "wood_knock");
  EXPECT_TRUE(static_cast<bool>(partner->collider->postSolve));

  // This pair lies 500 away from the first, which is still in the world. Its class has no
  // catalogue entry, so there is no effect to play and the partner gets no handler.
  json bare = plank("c", 0.0f, 500.0f);
  bare["class"] = "CGadgetStruct";
  auto noDef = make(bare);
  auto other = make(plank("d", 200.0f, 500.0f));
  noDef->weldOn(*other);
  EXPECT_EQ(static_cast<CGadgetStruct&>(*noDef).knock(), nullptr);
  EXPECT_FALSE(static_cast<bool>(other->collider->postSolve));
}

TEST_F(StructPart, KnocksAreSpacedAndEndAfterEleven) {
  auto a = make(plank("a", 0.0f));
  auto b = make(plank("b", 200.0f));
  a->weldOn(*b);
  const auto& knock = static_cast<CGadgetStruct&>(*a).knock();
  engine::ContactInfo hit;
  hit.normalImpulse = 1.0f;
  // Four frames (1/15 s) keep hits further apart than the 0.05 s that makes them one knock.
  auto hitAfter = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine().runFrame();
    // The handler is called directly with a chosen impulse, so the count does not depend on a real
    // collision.
    b->collider->postSolve(*b->collider, hit);
  };
  hitAfter(4);
  EXPECT_EQ(knock->soundCount, 1);
  hitAfter(0);
  EXPECT_EQ(knock->soundCount, 1) << "a second hit at once is the same knock";
  // The soft hit comes four frames later, so spacing cannot be what rejects it; only its loudness
  // can.
  hit.normalImpulse = 0.2f;
  hitAfter(4);
  EXPECT_EQ(knock->soundCount, 1) << "too soft";
  hit.normalImpulse = 1.0f;
  // Counting on from 1, these twenty loud and well spaced hits would reach 21, but the count stops
  // at 11.
  for (int i = 0; i < 20; ++i) hitAfter(4);
  EXPECT_EQ(knock->soundCount, 11);
}

TEST_F(StructPart, ThePartnersHandlerOutlivesThePartSafely) {
  auto a = make(plank("a", 0.0f));
  auto b = make(plank("b", 200.0f));
  a->weldOn(*b);
  // The handler that a's weld installed stays on b's collider after a is destroyed, so it must be
  // able to tell that its part is gone.
  a.reset();
  engine::ContactInfo hit;
  hit.normalImpulse = 1.0f;
  engine().runFrame();
  b->collider->postSolve(*b->collider, hit);  // must not touch the gone part
}

TEST_F(StructPart, ButtonAnswersOnlyInFlight) {
  auto part = make(plank("p", 0.0f));
  part->buttonHardware = "q";
  platform::Event down;
  down.kind = platform::Event::Kind::KeyDown;
  down.name = "q";
  // No key-up follows, so "q" stays held through all the cases and only the game state decides the
  // answer.
  engine().input().handle(down);
  struct Case {
    const char* state;
    bool pressed;
  };
  for (const Case& c : std::vector<Case>{{"menu", false}, {"tobbintouched", false}, {"flight", true}}) {
    state::gamestate().set("state", c.state);
    EXPECT_EQ(part->touchButton(0.0f, 0.0f, 10.0f, 10.0f), c.pressed) << c.state;
  }
  // The state is still "flight" from the last case, so the false answer here comes from the
  // missing key and touch.
  part->buttonHardware = "";
  EXPECT_FALSE(part->touchButton(0.0f, 0.0f, 10.0f, 10.0f)) << "no key, no finger";
  // The game state is not part of the fixture and TearDown() does not reset it, so it is put back
  // for the tests that follow.
  state::setState(state::GameState::menu);
}

}  // namespace
