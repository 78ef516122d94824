// Wheels and suspension wheels: what they are built of, which parts they join and how, the
// spring of the suspension and its strut, and a whole craft assembled from a vehicle file.

#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/Units.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetlib.h"
#include "entities/gadgetwheel.h"
#include "entities/gadgetwheelsuspension.h"
#include "entities/jointcomponent.h"
#include "entities/vehicleowner.h"
#include "wheelsprops_fixture.h"

namespace {

using entities::CGadget;
using entities::CGadgetWheelSuspension;
using entities::CJointComponent;
using wheelsprops_test::json;
using wheelsprops_test::PartsWorld;
using wheelsprops_test::plankRecord;
using wheelsprops_test::wheelRecord;

// Gets from the object returned by weldOn to the component that holds the names of both parts and
// the physics joint. The check is an EXPECT because gtest's ASSERT macros work only in functions
// that return void. The reference points into the joint object, which must outlive its use.
const CJointComponent& weldOf(const engine::ObjectPtr& jointObject) {
  const CJointComponent* weld = CJointComponent::find(*jointObject, "weld");
  EXPECT_NE(weld, nullptr);
  return *weld;
}

// Gives access to the strut, marker and spring, which the base class does not offer. The part
// stays owned by the caller's pointer, so the reference ends with it.
CGadgetWheelSuspension& suspension(const std::unique_ptr<CGadget>& part) {
  auto* s = dynamic_cast<CGadgetWheelSuspension*>(part.get());
  EXPECT_NE(s, nullptr);
  return *s;
}

using WheelPart = PartsWorld;

// The damping follows the "class" field, not "inherit": WheelBike gives 1 for both the plain and
// the sprung wheel, while WheelTractor and WheelPlane give 0.
TEST_F(WheelPart, BuiltAsACircleWithDampingByKind) {
  struct Case {
    const char* inherit;
    const char* cls;
    float angularDamping;
  };
  for (const Case& c : std::vector<Case>{{"CGadgetWheel", "WheelBike", 1.0f},
                                         {"CGadgetWheel", "WheelTractor", 0.0f},
                                         {"CGadgetWheelSuspension", "WheelPlane", 0.0f},
                                         {"CGadgetWheelSuspension", "WheelBike", 1.0f}}) {
    json r = wheelRecord(c.inherit, c.cls, c.cls, 0, 0);
    r["angularDamping"] = 100;  // catalogue data: never read
    const auto wheel = make(r);
    EXPECT_EQ(wheel->getName(), c.inherit);
    EXPECT_TRUE(wheel->collider->isCircle());
    EXPECT_FLOAT_EQ(wheel->collider->radius(), 64.0f) << "the full diameter, no inset";
    EXPECT_EQ(wheel->sprite->size, (engine::Vec2{128, 128}));
    EXPECT_FLOAT_EQ(wheel->body->angularDamping(), c.angularDamping) << c.cls;
    EXPECT_TRUE(wheel->body->dynamic());
    // All four wheels are built at the origin, so each is cleared away before the next.
    frame::core::destroy(wheel->so);
    engine().runFrame();
  }
}

TEST_F(WheelPart, DefaultsAndRequiredSize) {
  const auto wheel = make({{"inherit", "CGadgetWheel"}, {"name", "w"}, {"size", 100}, {"static", true}});
  EXPECT_EQ(wheel->collider->categoryBits(), CGadget::wheelCategory);
  EXPECT_EQ(wheel->collider->maskBits(), 255);
  EXPECT_FLOAT_EQ(wheel->collider->density(), 0.1f);
  EXPECT_TRUE(wheel->body->dynamic()) << "\"static\" is not read";
  EXPECT_EQ(wheel->getPropertyAsString("size"), "{x=100.00, y=100.00}");
  EXPECT_EQ(wheel->getPropertyAsString("shape"), "circle");
  EXPECT_EQ(wheel->getPropertyAsString("category"), "4");
  EXPECT_THROW(make({{"inherit", "CGadgetWheel"}, {"name", "x"}}), std::exception);
  // A wheel needs its size as a number; the x/y pair that suits a plank is refused just like a
  // missing size.
  EXPECT_THROW(make({{"inherit", "CGadgetWheel"}, {"name", "x"}, {"size", {{"x", 1}, {"y", 1}}}}), std::exception);
}

TEST_F(WheelPart, PropertiesSetTheComponents) {
  const auto wheel = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0));
  // As a property, unlike in the record, the size is an x/y pair. It reaches collider and picture
  // together: 90 across gives a radius of 45.
  wheel->setPropertyFromString("size", "{x=90.00, y=90.00}");
  EXPECT_FLOAT_EQ(wheel->collider->radius(), 45.0f);
  EXPECT_EQ(wheel->sprite->size, (engine::Vec2{90, 90}));
  wheel->setPropertyFromString("angularDamping", "0.5");
  EXPECT_FLOAT_EQ(wheel->body->angularDamping(), 0.5f);
  wheel->setPropertyFromString("shape", "box");
  EXPECT_EQ(wheel->getProperty("shape"), "box");
  wheel->setPropertyFromString("suspshader", "white");
  EXPECT_EQ(wheel->getProperty("suspshader"), "white");
  // Setting the spring through properties is not an error, but nothing is kept: reading it back
  // gives null.
  wheel->setPropertyFromString("frequencyHz", "3");
  EXPECT_TRUE(wheel->getProperty("frequencyHz").is_null()) << "the spring is the catalogue's";
  EXPECT_TRUE(wheel->getProperty("dampingRatio").is_null());
  EXPECT_EQ(wheel->getPropertyType("suspshader"), entities::PropertyType::String);
  EXPECT_EQ(wheel->getPropertyType("angularDamping"), entities::PropertyType::Float) << "the wheel's list follows";
}

TEST_F(WheelPart, JoinsOnePartnerThatIsNoWheel) {
  for (const char* inherit : {"CGadgetWheel", "CGadgetWheelSuspension"}) {
    SCOPED_TRACE(inherit);
    // The wheel spans -124 to 4 in height, the planks -35 to 35 and -155 to -85, so it overlaps
    // both. The other wheels are 60 away with radii of 64 and overlap it too. The refusals below
    // therefore come from the rules, not from distance.
    auto wheel = make(wheelRecord(inherit, "WheelTractor", "w", 0, -60));
    auto first = make(plankRecord("p1", 0, 0));
    auto second = make(plankRecord("p2", 0, -120));
    auto plain = make(wheelRecord("CGadgetWheel", "WheelTractor", "o1", 60, -60));
    auto sprung = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "o2", 60, -60));
    EXPECT_EQ(wheel->weldOn(*plain), nullptr) << "wheels never join wheels";
    EXPECT_EQ(wheel->weldOn(*sprung), nullptr);
    // A refused join must not use up the one joint a wheel may hold, or the join with the plank
    // below would fail.
    EXPECT_EQ(wheel->weldCount, 0);

    const engine::ObjectPtr joint = wheel->weldOn(*first);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->name(), "Weld");
    const engine::Vec3 anchor = joint->position();
    EXPECT_EQ((engine::Vec2{anchor.x, anchor.y}), (engine::Vec2{0, -60})) << "at the wheel's centre";
    const CJointComponent& weld = weldOf(joint);
    // The wheel that was asked to join is the first object and its partner the second; the tests
    // below tell from this order which part did the joining.
    EXPECT_EQ(weld.firstObject(), "w");
    EXPECT_EQ(weld.secondObject(), "p1");
    EXPECT_FLOAT_EQ(weld.joint()->breakThreshold(), 40.0f);
    const bool sprungWheel = std::string(inherit) == "CGadgetWheelSuspension";
    EXPECT_EQ(weld.joint()->kind(), sprungWheel ? engine::JointKind::wheel : engine::JointKind::revolute);
    EXPECT_EQ(wheel->collider->groupIndex(), CGadget::weldedGroup);
    EXPECT_EQ(first->collider->groupIndex(), CGadget::weldedGroup);
    EXPECT_EQ(wheel->weldCount, 1);

    EXPECT_EQ(wheel->weldOn(*second), nullptr) << "a wheel holds one joint";
    // The refused plank keeps group 0, so the attempt left no mark on it.
    EXPECT_EQ(second->collider->groupIndex(), 0);
    // Unwelding frees the wheel's one place, which is what lets the next join through.
    wheel->unweld();
    EXPECT_NE(wheel->weldOn(*second), nullptr) << "unwelded, it joins again";
    for (auto* p : {&wheel, &first, &second, &plain, &sprung}) frame::core::destroy((*p)->so);
    engine().runFrame();
  }
}

// Who makes the joint depends on the kind of wheel. Asked to weld a plain wheel, the plank lets
// the wheel do it: the joint turns, the wheel is named first, and the wheel's count goes up while
// the plank's stays 0. A sprung wheel gets no such handover, so the order in which parts are asked
// decides whether it is sprung or rigid.
TEST_F(WheelPart, StructuralPartsHandThePlainWheelTheJoin) {
  auto plank = make(plankRecord("a", 0, 0));
  auto wheel = make(wheelRecord("CGadgetWheel", "WheelTractor", "b", 0, -60));
  const engine::ObjectPtr joint = plank->weldOn(*wheel);
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(weldOf(joint).firstObject(), "b");
  EXPECT_EQ(weldOf(joint).joint()->kind(), engine::JointKind::revolute);
  EXPECT_EQ(plank->weldCount, 0);
  EXPECT_EQ(wheel->weldCount, 1);

  // A plank meeting a suspension wheel first welds it rigidly itself.
  auto sprung = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "c", 0, -60));
  const engine::ObjectPtr rigid = plank->weldOn(*sprung);
  ASSERT_NE(rigid, nullptr);
  EXPECT_EQ(weldOf(rigid).joint()->kind(), engine::JointKind::weld);
  EXPECT_EQ(weldOf(rigid).firstObject(), "a");
  // The marker and strut are given up when the wheel makes the join itself; a weld made by the
  // plank leaves both where they were.
  EXPECT_NE(suspension(sprung).weldObject, nullptr) << "held rigidly, it keeps its marker";
  EXPECT_EQ(suspension(sprung).suspObject->parent(), sprung->so.get()) << "and its strut";
}

// With a diameter of 128 the strut's rest length is 96. The marker sits that far above the centre,
// at 20 + 96 = 116, and the strut's picture is centred nine tenths of the way up, at 86.4. Until
// the wheel is joined, its overlaps are looked up with the marker's body, so it finds partners at
// the end of the strut.
TEST_F(WheelPart, StrutStandsAboveTheUnjoinedWheel) {
  auto wheel = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 10, 20));
  CGadgetWheelSuspension& s = suspension(wheel);
  EXPECT_FLOAT_EQ(s.suspRestLen(), 96.0f);
  ASSERT_NE(s.suspSprite, nullptr);
  EXPECT_EQ(s.suspSprite->size, (engine::Vec2{128, 96}));
  EXPECT_NEAR(s.suspSprite->offset.x, 0.0f, 1e-4);
  EXPECT_NEAR(s.suspSprite->offset.y, 86.4f, 1e-4);
  EXPECT_EQ(s.suspSprite->shader->name, "white") << "without \"suspshader\"";
  ASSERT_NE(s.weldObject, nullptr);
  EXPECT_EQ(s.weldObject->name(), "weldObject");
  EXPECT_EQ(s.overlapBody(), s.weldObject->get<engine::RigidBody>()) << "the marker stands in for the wheel";
  const engine::Vec3 end = s.weldObject->worldPosition();
  EXPECT_NEAR(end.x, 10.0f, 1e-3);
  EXPECT_NEAR(end.y, 116.0f, 1e-3);
  EXPECT_EQ(s.weldObject->get<frame::CCollider2D>()->size(), (engine::Vec2{128, 128}));
  EXPECT_EQ(s.weldObject->get<frame::CCollider2D>()->categoryBits(), CGadget::wheelCategory);
  EXPECT_EQ(s.joint(), nullptr);
  // Without a joint there is no translation to follow, so the update has to leave the strut at its
  // rest length.
  s.doUpdateFixed(1.0 / 60.0);  // unjoined: nothing
  EXPECT_EQ(s.suspSprite->size, (engine::Vec2{128, 96}));
}

// The marker's place turns with the wheel: (0, 96) turned a quarter turn to the left is (-96, 0).
TEST_F(WheelPart, TurnedWheelPutsItsMarkerAlongItsStrut) {
  json r = wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0);
  r["rotation"] = 1.57079632679;
  auto wheel = make(r);
  const engine::Vec3 end = suspension(wheel).weldObject->worldPosition();
  EXPECT_NEAR(end.x, -96.0f, 1e-3);
  EXPECT_NEAR(end.y, 0.0f, 1e-3);
}

// Joining hands the strut's object to the partner, so that it moves with the craft while the wheel
// moves on its spring. The marker has done its work and goes, and overlaps use the wheel's own
// body again.
TEST_F(WheelPart, JoiningMovesTheStrutOntoThePartner) {
  auto wheel = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0));
  auto frame1 = make(plankRecord("p", 0, 100));
  CGadgetWheelSuspension& s = suspension(wheel);
  const engine::ObjectPtr strut = s.suspObject;
  ASSERT_NE(wheel->weldOn(*frame1), nullptr);
  EXPECT_EQ(strut->parent(), frame1->so.get());
  // Tests that the name begins with "suspension": rfind from position 0 can match only at the
  // start.
  EXPECT_EQ(strut->name().rfind("suspension", 0), 0u);
  EXPECT_NE(strut->name(), "suspension") << "numbered, so that struts can share a partner";
  EXPECT_TRUE(strut->inScene());
  EXPECT_NEAR(s.suspSpriteOffset.x, 0.0f, 1e-3);
  // The offset is now measured from the partner: the strut hung at y 86.4, the plank is at 100,
  // and 86.4 - 100 = -13.6.
  EXPECT_NEAR(s.suspSpriteOffset.y, -13.6f, 1e-3);
  EXPECT_EQ(s.suspSprite->offset, s.suspSpriteOffset);
  EXPECT_FLOAT_EQ(s.suspSprite->rotation, 0.0f);
  EXPECT_EQ(s.weldObject, nullptr);
  EXPECT_EQ(s.overlapBody(), wheel->body);
  ASSERT_NE(s.joint(), nullptr);

  // A second wheel hanging its strut on the same partner gets its own name.
  auto other = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "v", 60, 0));
  const engine::ObjectPtr otherStrut = suspension(other).suspObject;
  ASSERT_NE(other->weldOn(*frame1), nullptr);
  EXPECT_EQ(otherStrut->parent(), frame1->so.get());
  EXPECT_NE(otherStrut->name(), strut->name());
}

// Where a strut is seen in the world, in a form that does not depend on which part its object
// hangs from.
struct StrutPlacement {
  engine::Vec2 centre;
  float angle;
};

// The sprite's offset is given in the frame of its object, so it is turned by the object's world
// angle before it is added to the position. The sprite's own rotation is in degrees and is
// converted, as the object's angle is in radians.
StrutPlacement placementOf(const CGadgetWheelSuspension& s) {
  const engine::Vec3 at = s.suspObject->worldPosition();
  const float angle = s.suspObject->worldAngle();
  const engine::Vec2 o = engine::rotate(s.suspSprite->offset, angle);
  return {{at.x + o.x, at.y + o.y}, angle + s.suspSprite->rotation * 3.14159265f / 180.0f};
}

TEST_F(WheelPart, StrutKeepsWhereItHungWhenTurnedPartsJoin) {
  struct Case {
    float wheelAngle, partnerAngle;
  };
  // The cases turn neither part, one of the two, or both in opposite directions, so an angle that
  // is left out or applied with the wrong sign shows up.
  for (const Case& c : std::vector<Case>{{0.0f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.5f}, {0.4f, -0.2f}}) {
    SCOPED_TRACE(testing::Message() << c.wheelAngle << " on " << c.partnerAngle);
    json w = wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0);
    w["rotation"] = c.wheelAngle;
    json p = plankRecord("p", 20, 100);
    p["rotation"] = c.partnerAngle;
    json q = plankRecord("q", -30, 90);
    auto wheel = make(w);
    auto partner = make(p);
    auto next = make(q);
    CGadgetWheelSuspension& s = suspension(wheel);
    // Taken once, before the first join. No physics step runs in this test, so both later
    // placements have to match it.
    const StrutPlacement before = placementOf(s);
    ASSERT_NE(wheel->weldOn(*partner), nullptr);
    const StrutPlacement after = placementOf(s);
    EXPECT_NEAR(after.centre.x, before.centre.x, 1e-3);
    EXPECT_NEAR(after.centre.y, before.centre.y, 1e-3);
    EXPECT_NEAR(after.angle, before.angle, 1e-5);
    // Unwelded, it joins again and the strut moves on from where it hangs.
    wheel->unweld();
    ASSERT_NE(wheel->weldOn(*next), nullptr);
    EXPECT_EQ(s.suspObject->parent(), next->so.get());
    const StrutPlacement moved = placementOf(s);
    EXPECT_NEAR(moved.centre.x, before.centre.x, 1e-3);
    EXPECT_NEAR(moved.centre.y, before.centre.y, 1e-3);
    EXPECT_NEAR(moved.angle, before.angle, 1e-5);
    for (auto* part : {&wheel, &partner, &next}) frame::core::destroy((*part)->so);
    engine().runFrame();
  }
}

TEST_F(WheelPart, StrutFollowsTheSpring) {
  engine().physics().setGravity({0, -1});
  auto wheel = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0));
  auto frame1 = make(plankRecord("p", 0, 100, true));
  CGadgetWheelSuspension& s = suspension(wheel);
  ASSERT_NE(wheel->weldOn(*frame1), nullptr);
  for (int i = 0; i < 60; ++i) {
    // The strut is updated before each step, as in the game's fixed update, so its picture shows
    // the translation from before that step.
    s.doUpdateFixed(1.0 / 60.0);
    steps(1);
  }
  // One more update after the last step brings the picture level with the joint, whose translation
  // is read next.
  s.doUpdateFixed(1.0 / 60.0);
  // Half the joint's translation goes into the picture: at a translation of -2, t is -1, the strut
  // grows from 96 to 97 and its centre drops by 1.
  const float t = s.joint()->translation() / 2.0f;
  ASSERT_LT(t, 0.0f) << "the wheel hangs below its anchor";
  EXPECT_FLOAT_EQ(s.suspSprite->size.y, 96.0f - t);
  EXPECT_FLOAT_EQ(s.suspSprite->offset.y, s.suspSpriteOffset.y + t);
}

TEST_F(WheelPart, SpringFromTheCatalogueOrTheDefaults) {
  // A static frame holds a wheel under flight gravity (9.81 m/s²): the spring gives
  // m g / k = g / (2π f)².
  engine().physics().setGravity({0, -1});
  // Declared outside the loop because the wheel keeps only a pointer to its definition.
  entities::GadgetDef soft;
  soft.frequencyHz = 2.0;
  soft.dampingRatio = 1.0;
  struct Case {
    const entities::GadgetDef* def;
    double frequencyHz, dampingRatio;
  };
  const std::vector<Case> cases = {{nullptr, 10.0, 0.7},
                                   {entities::findGadgetDef(entities::gadgetlib(), "wheel_03"), 10.0, 0.7},
                                   {&soft, 2.0, 1.0}};
  for (const Case& c : cases) {
    auto wheel = make(wheelRecord("CGadgetWheelSuspension", "WheelPlane", "w", 0, 0));
    auto frame1 = make(plankRecord("p", 0, 100, true));
    // Set before the join, so that the joint is made with this spring. A null definition gives the
    // defaults of 10 Hz and 0.7.
    wheel->def = c.def;
    CGadgetWheelSuspension& s = suspension(wheel);
    EXPECT_DOUBLE_EQ(s.springFrequencyHz(), c.frequencyHz);
    EXPECT_DOUBLE_EQ(s.springDampingRatio(), c.dampingRatio);
    ASSERT_NE(wheel->weldOn(*frame1), nullptr);
    // Three seconds at 60 steps each, enough for even the 2 Hz spring to come to rest before the
    // sag is measured.
    steps(180);
    const double omega = 2.0 * 3.14159265358979 * c.frequencyHz;
    // The mass cancels out, so the sag depends on the frequency alone: about 0.0025 m at 10 Hz and
    // 0.062 m at 2 Hz, 25 times as much. That gap is far wider than the 5 % allowed, so a joint
    // with the wrong spring fails.
    const double sag = engine::kStandardGravity / (omega * omega) * engine::kUnitsPerMetre;  // world units
    EXPECT_NEAR(s.joint()->translation(), -sag, sag * 0.05) << c.frequencyHz << " Hz";
    frame::core::destroy(wheel->so);
    frame::core::destroy(frame1->so);
    engine().runFrame();
  }
}

class WheelCraft : public PartsWorld {
 protected:
  entities::VehicleOwner owner;
  void TearDown() override {
    // The craft's parts live in the engine's world, so they are deleted before the base takes that
    // world down.
    owner.deleteVehicle();
    PartsWorld::TearDown();
  }
  // Looks a part up by the name in its record. The owner keeps the part; an unknown name gives
  // null.
  CGadget* part(const std::string& name) const {
    for (const auto& g : owner.gadgets)
      if (g->so->name() == name) return g.get();
    return nullptr;
  }
};

TEST_F(WheelCraft, AssemblyJoinsWheelsAsTheirRulesSay) {
  owner.editorVehicleDoLoad("test_wheelsprops_wheels");
  ASSERT_EQ(owner.gadgets.size(), 4u);
  struct Joined {
    std::string first, second;
    engine::JointKind kind;
  };
  // Names and kinds are collected in the order the joints were made, and that order is part of
  // what is checked.
  std::vector<Joined> made;
  for (const engine::ObjectPtr& j : owner.vehicleJoints) {
    const CJointComponent& w = weldOf(j);
    made.push_back({w.firstObject(), w.secondObject(), w.joint()->kind()});
  }
  // The sprung wheel comes first of its overlap through its marker; the plank hands the tractor
  // wheel its join; the two plain wheels overlap and stay apart; the bike wheel touches nothing else.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].first, "a_susp");
  EXPECT_EQ(made[0].second, "b_frame");
  EXPECT_EQ(made[0].kind, engine::JointKind::wheel);
  EXPECT_EQ(made[1].first, "c_wheel");
  EXPECT_EQ(made[1].second, "b_frame");
  EXPECT_EQ(made[1].kind, engine::JointKind::revolute);
  EXPECT_EQ(part("d_wheel")->weldCount, 0);

  auto* sprung = dynamic_cast<CGadgetWheelSuspension*>(part("a_susp"));
  ASSERT_NE(sprung, nullptr);
  EXPECT_EQ(sprung->suspObject->parent(), part("b_frame")->so.get());
  // Of the four parts only the sprung wheel needs the fixed step, to keep its strut in line with
  // the spring.
  ASSERT_EQ(owner.fixedUpdateGadgetList.size(), 1u);
  EXPECT_EQ(owner.fixedUpdateGadgetList[0], sprung);
  EXPECT_TRUE(owner.orderedGadgetList.empty()) << "wheels have no button";
}

TEST_F(WheelCraft, RigidlyHeldSuspensionWheelIsNotShovedByItsMarker) {
  // The plank comes first of the overlap: it welds the wheel rigidly and the marker stays.
  json document = json::array({plankRecord("a_frame", 0, 0),
                               wheelRecord("CGadgetWheelSuspension", "WheelPlane", "b_susp", -100, -120)});
  // The wheel's top is at -120 + 64 = -56, below the plank's underside at -35, so the two do not
  // touch. The marker is centred at -120 + 96 = -24 and does reach the plank, which makes it the
  // cause of the one joint.
  ASSERT_TRUE(owner.loadVehicle(document, std::nullopt, true));
  ASSERT_EQ(owner.vehicleJoints.size(), 1u);
  auto* sprung = dynamic_cast<CGadgetWheelSuspension*>(part("b_susp"));
  ASSERT_NE(sprung->weldObject, nullptr);
  // A marker that still collided with the plank would push it away or turn it within this second;
  // the plank has to stay where it was built.
  steps(60);
  const engine::Vec2 p = part("a_frame")->body->position();
  EXPECT_NEAR(p.x, 0.0f, 0.5f);
  EXPECT_NEAR(p.y, 0.0f, 0.5f);
  EXPECT_NEAR(part("a_frame")->body->angle(), 0.0f, 1e-3);
}

}  // namespace
