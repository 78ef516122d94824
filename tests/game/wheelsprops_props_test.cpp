// The horn's button, the cloud's drag, the sprite and model props, and the records of every
// part of this family coming back as they were saved.

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "engine/render/Sprite.h"
#include "entities/gadgetcloud.h"
#include "entities/gadgethorn.h"
#include "entities/gadgetlib.h"
#include "state/gamestate.h"
#include "wheelsprops_fixture.h"

namespace {

using entities::CGadget;
using entities::CGadgetCloud;
using wheelsprops_test::at;
using wheelsprops_test::json;
using wheelsprops_test::PartsWorld;
using wheelsprops_test::plankRecord;
using wheelsprops_test::wheelRecord;

// Works on either library, gadgetlib or proplib. The record is copied and its position replaced,
// so the library entry stays as it is and several parts can be made from one key.
json entry(const std::vector<entities::GadgetDef>& library, const char* key, float x = 0, float y = 0) {
  json r = entities::findGadgetDef(library, key)->record();
  r["position"] = at(x, y);
  return r;
}

using Props = PartsWorld;

// No sound is loaded here, so each attempt to honk leaves one warning in the log, and counting
// those warnings counts the honks.
TEST_F(Props, HornHonksOncePerPress) {
  auto horn = make(entry(entities::gadgetlib(), "bike_horn_01"));
  ASSERT_NE(horn->doUIOperation(), nullptr);
  ASSERT_NE(horn->doUpdateFixedOperation(), nullptr);
  EXPECT_EQ(horn->doUIOperation()->currentFuel(), 0.0) << "it burns nothing";
  // The cast to a reference throws if the factory built another class, so the lines below can use
  // the horn's own fields without a null check.
  auto& h = dynamic_cast<entities::CGadgetHorn&>(*horn);
  EXPECT_EQ(h.button->name, "btn_bikehorn_off");
  EXPECT_EQ(h.buttonActive->name, "btn_bikehorn_on");
  // Ties the horn to the key that the events below press and release.
  h.buttonHardware = "q";
  state::setState(state::GameState::flight);
  const auto honks = [] {
    const auto& lines = platform::recentLogLines();
    return std::count(lines.begin(), lines.end(), "WARNING: Tried to play nil effect");
  };
  // Warnings logged before this point are taken off, so the steps count from zero.
  const auto before = honks();
  struct Step {
    bool held;
    long honks;
    entities::CGadgetHorn::State state;
  };
  using enum entities::CGadgetHorn::State;
  // A honk belongs to the change from released to held, not to the key being down. Steps 1 to 3
  // hold the key and the count stays at 1; step 4 releases it, which returns the state to idle,
  // and so the press in step 5 brings the count to 2.
  const std::vector<Step> steps = {{false, 0, idle}, {true, 1, play},  {true, 1, play},
                                   {true, 1, play},  {false, 1, idle}, {true, 2, play}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    platform::Event key;
    key.kind = steps[i].held ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    key.name = "q";
    // The key event has to reach the input before the horn's update, which reads the key's present
    // state.
    engine().input().handle(key);
    h.doUpdateFixed(1.0 / 60.0);
    EXPECT_EQ(honks() - before, steps[i].honks) << "step " << i;
    EXPECT_EQ(h.state, steps[i].state) << "step " << i;
  }
  // The game state is shared by the whole program, so it is put back for the tests that follow.
  state::setState(state::GameState::menu);
  EXPECT_EQ(horn->save()["area"], 20);
}

// The drag is 0.0005 x |v| x v, turned against the motion. For (60, 80) the speed is 100, so the
// factor is 0.05 and the drag is (-3, -4): it grows with the square of the speed but keeps the
// direction. At rest it is zero.
TEST_F(Props, CloudBrakesWhatPassesAndNeverHoldsIt) {
  struct Case {
    engine::Vec2 velocity;
    engine::Vec2 drag;
  };
  for (const Case& c : std::vector<Case>{{{0, 0}, {0, 0}},
                                         {{100, 0}, {-5, 0}},
                                         {{0, -1000}, {0, 500}},
                                         {{60, 80}, {-3, -4}}}) {
    const engine::Vec2 d = CGadgetCloud::drag(c.velocity);
    EXPECT_NEAR(d.x, c.drag.x, 1e-3) << c.velocity.x << "," << c.velocity.y;
    EXPECT_NEAR(d.y, c.drag.y, 1e-3) << c.velocity.x << "," << c.velocity.y;
  }

  // The cloud is centred on the origin and about 508 wide to each side. The plank starts at -800
  // with its right end at -672, so it begins in clear air, crosses the cloud and leaves it again.
  auto cloud = make({{"inherit", "CGadgetCloud"}, {"name", "cloud"}, {"size", at(1016, 516)},
                     {"static", true}, {"category", CGadget::stageCategory}, {"position", at(0, 0)}});
  EXPECT_EQ(cloud->getName(), "CGadgetCloud");
  auto plank = make(plankRecord("p", -800, 0));
  // With its own damping at zero, the plank can lose speed to the cloud alone, which the exact
  // figure in the loop depends on.
  plank->setProperty("linearDamping", 0.0);
  plank->body->setVelocity({1000, 0});
  const float m = plank->body->mass();
  float vx = 1000.0f;
  bool braked = false;
  for (int i = 0; i < 240; ++i) {
    steps(1);
    const float now = plank->body->velocity().x;
    ASSERT_GT(now, 0.0f) << "it passes through, never bouncing";
    // Steps outside the cloud leave the speed as it was and are passed over; the margin of 0.001
    // keeps rounding from counting as braking.
    if (now < vx - 1e-3f) {
      // One step of the drag: 0.0005 × v² N against the motion.
      EXPECT_NEAR(vx - now, 0.0005f * vx * vx / m / 60.0f * engine::kUnitsPerMetre, 0.05f) << "step " << i;
      braked = true;
    }
    vx = now;
  }
  // Without this the test would also pass if the cloud had no effect, as the check in the loop
  // runs just on steps that lose speed.
  EXPECT_TRUE(braked);
  EXPECT_GT(plank->body->position().x, 600.0f) << "out the far side";
  EXPECT_NEAR(plank->body->position().y, 0.0f, 1e-3);
}

TEST_F(Props, SpritePropIsAPictureWithoutBody) {
  auto grass = make(entry(entities::proplib(), "grass_01", 100, -50));
  EXPECT_EQ(grass->getName(), "CGadgetSprite");
  EXPECT_EQ(grass->body, nullptr);
  EXPECT_EQ(grass->overlapBody(), nullptr) << "the craft's overlaps skip it";
  EXPECT_EQ(grass->so->get<engine::RigidBody>(), nullptr);
  EXPECT_EQ(grass->sprite->size, (engine::Vec2{512, 2048}));
  // Placed exactly on the grass, so the refused weld comes from the missing body and not from
  // distance.
  auto plank = make(plankRecord("p", 100, -50));
  EXPECT_EQ(plank->weldOn(*grass), nullptr);

  grass->setPropertyFromString("position", "{x=10.00, y=20.00}");
  grass->setPropertyFromString("depth", "-5.0");
  grass->setPropertyFromString("rotation", "0.5");
  // Position and depth are two properties but one place: x and y come from the first, z from the
  // second, and setting the depth leaves x and y alone.
  EXPECT_EQ(grass->so->worldPosition(), (engine::Vec3{10, 20, -5}));
  EXPECT_FLOAT_EQ(grass->sprite->rotation, 0.5f * 180.0f / 3.14159265f) << "radians in, the sprite's degrees";
  EXPECT_NEAR(grass->getProperty("rotation").get<double>(), 0.5, 1e-6);
  EXPECT_EQ(grass->getPropertyAsString("position"), "{x=10.00, y=20.00}");

  // Each pass starts from a fresh, full record and drops one field, so each of the three is shown
  // to be required by itself.
  for (const char* missing : {"size", "shader", "position"}) {
    json r = entry(entities::proplib(), "grass_01");
    r.erase(missing);
    EXPECT_THROW(make(r), std::exception) << missing;
  }
}

TEST_F(Props, ModelIsABlockThatIsNeverJoined) {
  auto model = make(entry(entities::proplib(), "model", 0, 0));
  EXPECT_EQ(model->getName(), "CGadgetModel");
  // The collider is 16 smaller than the picture in each direction: 128 - 16 = 112.
  EXPECT_EQ(model->collider->size(), (engine::Vec2{112, 112}));
  EXPECT_FLOAT_EQ(model->collider->density(), 0.1f);
  EXPECT_FLOAT_EQ(model->body->linearDamping(), 0.0f) << "the physics' defaults";
  EXPECT_FLOAT_EQ(model->body->angularDamping(), 0.0f);
  EXPECT_EQ(model->sprite->size, (engine::Vec2{128, 128}));
  const json saved = model->save();
  EXPECT_EQ(saved["viewModel"], "nil") << "the record's view model is not loaded";
  // Neither key is written while it has not been set; "static" turns up in the record once the
  // property is set below.
  EXPECT_FALSE(saved.contains("shape"));
  EXPECT_FALSE(saved.contains("static"));
  auto plank = make(plankRecord("p", 0, 0));
  EXPECT_EQ(plank->weldOn(*model), nullptr);
  // Joined parts get the welded group, so a group still at 0 shows that the refused weld changed
  // nothing on the model.
  EXPECT_EQ(model->collider->groupIndex(), 0);

  model->setProperty("viewModel", "models/x.obj");
  EXPECT_EQ(model->save()["viewModel"], "models/x.obj");
  model->setPropertyFromString("static", "true");
  EXPECT_EQ(model->save()["static"], true);
  EXPECT_THROW(make({{"inherit", "CGadgetModel"}, {"name", "m"}}), std::exception);
}

TEST_F(Props, StarAndCloudListOnlyTheBaseProperties) {
  auto star = make(entry(entities::proplib(), "star"));
  EXPECT_EQ(star->getName(), "CGadgetStar");
  EXPECT_EQ(star->getProperty("class"), "CGadgetStar");
  // The single entry is "class", which the base supplies; the wing, by contrast, lists three of
  // its own before it.
  EXPECT_EQ(star->getProperties().size(), 1u);
  EXPECT_EQ(star->save()["inherit"], "CGadgetStar");
  auto other = make(entry(entities::proplib(), "star", 20, 0));
  EXPECT_EQ(star->weldOn(*other), nullptr) << "two stars stay apart";
}

// The comparison is between the first save and the second, not with the starting record, because
// loading may drop or replace fields: a wheel's catalogue angularDamping of 100 is saved as 0.
// What has been saved once must then survive loading and saving unchanged.
TEST_F(Props, RecordsComeBackAsSaved) {
  json tilted = wheelRecord("CGadgetWheelSuspension", "WheelPlane", "susp", 5, 6);
  // A quarter, like the small whole positions below, is exact in binary floating point, so the
  // saved records can be compared for equality without a tolerance.
  tilted["rotation"] = 0.25;
  tilted["suspshader"] = "plane_wheel_01_suspension";
  json cloud = {{"inherit", "CGadgetCloud"}, {"name", "cloud"}, {"size", at(300, 200)}, {"static", true},
                {"category", 2}, {"position", at(0, 500)}};
  const std::vector<json> records = {
      entry(entities::gadgetlib(), "wheel_01", 1, 2),
      entry(entities::gadgetlib(), "wheel_02", 3, 4),
      entry(entities::gadgetlib(), "wheel_03", 5, 6),
      tilted,
      entry(entities::gadgetlib(), "wing_01", 7, 8),
      entry(entities::gadgetlib(), "planetail_01", 9, 10),
      entry(entities::gadgetlib(), "bike_horn_01", 11, 12),
      entry(entities::proplib(), "star", 13, 14),
      cloud,
      entry(entities::proplib(), "grass_02", 15, 16),
      entry(entities::proplib(), "model", 17, 18),
  };
  for (const json& record : records) {
    const auto first = make(record);
    const json saved = first->save();
    // The second part goes to the same place, so the first is taken out of the world before it is
    // built.
    frame::core::destroy(first->so);
    engine().runFrame();
    const auto second = make(saved);
    EXPECT_EQ(second->save(), saved) << record.dump();
    EXPECT_EQ(second->getName(), first->getName());
    // The factory picks the class by "inherit", so a save that named another class would come back
    // as a different part.
    EXPECT_EQ(saved["inherit"], first->getName());
    frame::core::destroy(second->so);
    engine().runFrame();
  }
}

TEST_F(Props, SavedRecordsHoldWhatEachClassWrites) {
  struct Case {
    json record;
    std::vector<const char*> keys;
  };
  const std::vector<Case> cases = {
      {entry(entities::gadgetlib(), "wheel_01"),
       {"inherit", "class", "name", "shader", "size", "density", "category", "maskbits", "position", "rotation",
        "angularDamping", "weldStrength"}},
      {entry(entities::gadgetlib(), "wheel_03"),
       {"inherit", "class", "name", "shader", "size", "density", "category", "maskbits", "position", "rotation",
        "angularDamping", "weldStrength", "suspshader"}},
      {entry(entities::proplib(), "grass_01"),
       {"inherit", "class", "name", "shader", "size", "position", "rotation", "depth"}},
  };
  // Each expected key is struck off the saved record as it is found. Whatever is left at the end
  // is a key the list does not know, so the test fails on extra fields as well as on missing ones.
  for (const Case& c : cases) {
    const auto part = make(c.record);
    json saved = part->save();
    for (const char* key : c.keys) {
      EXPECT_TRUE(saved.contains(key)) << part->getName() << " " << key;
      saved.erase(key);
    }
    EXPECT_TRUE(saved.empty()) << part->getName() << " writes more: " << saved.dump();
    frame::core::destroy(part->so);
    engine().runFrame();
  }
  const auto wheel = make(entry(entities::gadgetlib(), "wheel_01", 3, 4));
  // The wheel saves its size as the single diameter its loader asks for, although the "size"
  // property reads as an x/y pair.
  EXPECT_EQ(wheel->save()["size"], 128);
  EXPECT_EQ(wheel->save()["position"], (json{{"x", 3}, {"y", 4}}));
  EXPECT_EQ(wheel->save()["angularDamping"], 0) << "its kind's, not the catalogue's 100";
}

}  // namespace
