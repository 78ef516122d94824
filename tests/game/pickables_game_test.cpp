// Pickables in the booted game: how each kind is built, taking one exactly once by contact,
// coins flying to the counter in shares that are credited on arrival, the run's coin
// achievement, and gas cans refuelling the craft.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/TextSprite.h"
#include "entities/gadgetpropeller.h"
#include "entities/thrusters.h"
#include "frame/Screen.h"
#include "frame/table.h"
#include "pickables_fixture.h"
#include "services/achievements.h"

namespace {

namespace pk = frame::pickables;
using pickables_test::PickablesGame;

// Checks pickables against the running game: a test makes one, hands its record to the controller
// with keep when it is to be taken, puts a probe on it and lets frames pass, so that a physics
// contact does the taking. The outcome is read from the controller, the saved game and the run's
// game state. These live on through the cases of a test, so the loops compare with amounts read or
// set at the start of a case and destroy their probes before the next pickable appears on the same
// spot.
bool hasEmittingChild(const engine::SceneObject& so, const std::string& name) {
  for (const engine::ObjectPtr& child : so.children())
    if (child->name() == name)
      if (auto* emitter = child->get<engine::ParticleEmitter>()) return emitter->emitting();
  return false;
}

// A failed ASSERT leaves only this helper, not the test that called it. Gems, gas cans and coins
// share the type and the object name checked here, so neither tells the kinds apart.
void expectPickableBody(const frame::Obstacle& r, engine::Vec2 colliderSize) {
  ASSERT_TRUE(r.so && r.body && r.collider && r.sprite);
  EXPECT_EQ(r.type, frame::ObstacleType::gem);
  EXPECT_EQ(r.so->name(), "gem");
  EXPECT_TRUE(r.so->inScene());
  EXPECT_FALSE(r.body->dynamic());
  // The probe has category 1 and mask 255, so each side's mask covers the other's category and the
  // two can touch.
  EXPECT_EQ(r.collider->categoryBits(), 32);
  EXPECT_EQ(r.collider->maskBits(), 255);
  EXPECT_FLOAT_EQ(r.collider->density(), 20.0f);
  EXPECT_EQ(r.collider->size(), colliderSize);
}

TEST_F(PickablesGame, GemsAndGasCansAreStaticSparklingObjects) {
  start();
  const frame::Obstacle gem = pk::addGem(100.0f, 200.0f);
  expectPickableBody(gem, {128, 128});
  // Minus a quarter of pi, in radians: the square gem lies turned by 45 degrees.
  EXPECT_NEAR(gem.body->angle(), -0.785398f, 1e-4);
  EXPECT_EQ(gem.sprite->size, (engine::Vec2{128, 128}));
  EXPECT_EQ(gem.sprite->shader->name, "ruby");
  EXPECT_TRUE(hasEmittingChild(*gem.so, "charger"));

  const frame::Obstacle gas = pk::addGas(-300.0f, 700.0f);
  expectPickableBody(gas, {200, 280});
  EXPECT_EQ(gas.body->position(), (engine::Vec2{-300, 700}));
  // The picture is larger than the 200 × 280 collider, so a body can overlap the can's edge
  // without taking it.
  EXPECT_EQ(gas.sprite->size, (engine::Vec2{256, 313}));
  EXPECT_EQ(gas.sprite->shader->name, "gascan2");
  EXPECT_TRUE(hasEmittingChild(*gas.so, "charger_up"));
}

TEST_F(PickablesGame, CoinsCarryGlowsLabelAndSparkleByValue) {
  start();
  // Size and sparkle follow separate rules: the scale grows from 10 to 100 to 1000, while 100 has
  // no sparkle between two values that do.
  const struct {
    int value;
    float scale;
    const char* label;  // "" when the coin has none
    bool sparkle;
  } cases[] = {{1, 1, "", false}, {5, 1, "5", false}, {10, 1.5f, "10", true}, {100, 2, "100", false},
               {1000, 2.5f, "1K", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const frame::Obstacle coin = pk::addCoin(0.0f, 3000.0f, c.value);
    expectPickableBody(coin, {128 * c.scale, 128 * c.scale});
    auto* anim = dynamic_cast<engine::AnimatedSprite*>(coin.sprite);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->playing);
    EXPECT_NE(anim->currentShader(), nullptr);
    // The coin's own picture grows by its scale, the glows by their size: a coin of 10 has scale
    // 1.5, a 192 wide collider and 525 wide glows.
    EXPECT_EQ(anim->scale, (engine::Vec2{c.scale, c.scale}));
    for (const char* glow : {"SpriteG", "SpriteG2"}) {
      auto* sprite = dynamic_cast<engine::Sprite*>(coin.so->component(glow));
      ASSERT_NE(sprite, nullptr) << glow;
      EXPECT_EQ(sprite->size, (engine::Vec2{350 * c.scale, 350 * c.scale}));
    }
    auto* label = dynamic_cast<engine::TextSprite*>(coin.so->component("TextSprite"));
    // A coin without a text component compares as an empty string, which is how the coin of 1
    // passes.
    EXPECT_EQ(label ? label->text : std::string(), c.label);
    EXPECT_EQ(hasEmittingChild(*coin.so, "charger"), c.sparkle);
  }
}

TEST_F(PickablesGame, GlowsTurnOppositeWays) {
  start();
  const frame::Obstacle coin = pk::addCoin(0.0f, 3000.0f, 1);
  auto* under = dynamic_cast<engine::Sprite*>(coin.so->component("SpriteG"));
  auto* over = dynamic_cast<engine::Sprite*>(coin.so->component("SpriteG2"));
  ASSERT_TRUE(under && over);
  seconds(1.0);
  // Rotation is in degrees, the speed half a radian per second: one second gives about 28.6. The
  // tolerance of 1 degree allows for some 0.035 s of frame timing.
  EXPECT_NEAR(under->rotation, -0.5 * 180.0 / M_PI, 1.0);
  EXPECT_NEAR(over->rotation, 0.5 * 180.0 / M_PI, 1.0);
}

TEST_F(PickablesGame, CoinBlocksAppendEveryCoinOfThePattern) {
  start();
  // Pattern 7 has no layout, so the list must keep its single earlier entry and the inner loop
  // does not run.
  const std::pair<int, std::size_t> cases[] = {{1, 4}, {2, 5}, {3, 12}, {4, 32}, {7, 0}};
  for (const auto& [pattern, count] : cases) {
    SCOPED_TRACE(pattern);
    std::vector<frame::Obstacle> list(1);  // what the list held before stays
    pk::addCoinBlock(list, pattern, 0.0f, 1000.0f, 1);
    ASSERT_EQ(list.size(), count + 1);
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i].type, frame::ObstacleType::gem);
      EXPECT_TRUE(list[i].so && list[i].so->inScene());
      EXPECT_EQ(list[i].so->component("TextSprite"), nullptr) << "a coin of 1 has no label";
    }
  }
}

TEST_F(PickablesGame, AContactTakesAGemOnceAndLetsTheCraftThrough) {
  // A gem could be counted twice in two ways: by a contact that lasts over many steps, or by two
  // bodies that arrive together. The last two cases cover these.
  const struct {
    const char* name;
    int probes;       // bodies touching the gem in the same steps
    double lingering;  // seconds they stay on it
  } cases[] = {{"one body passing", 1, 0.1}, {"one body staying", 1, 3.0}, {"two bodies at once", 2, 3.0}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double gems = saved("continues");
    const double collected = saved("gemsCollected");
    const int taken = controller()->gemTaken;
    frame::Obstacle& gem = keep(pk::addGem(5000.0f, 0.0f));
    // Taking the gem clears the record's pointers, so the test holds the object itself to ask
    // later whether it left the scene.
    const engine::ObjectPtr so = gem.so;
    std::vector<engine::ObjectPtr> probes;
    // The second probe is shifted by 20, far less than the boxes' width of 100, so both overlap
    // the gem from the start. They are placed at rest in a world without gravity, so a velocity
    // read later would come from a contact.
    for (int i = 0; i < c.probes; ++i) probes.push_back(probe(5000.0f + 20.0f * i, 0.0f));
    seconds(c.lingering);
    // Whatever lingers on the gem was never pushed away by it.
    for (const engine::ObjectPtr& p : probes) EXPECT_EQ(p->get<engine::RigidBody>()->velocity(), (engine::Vec2{}));
    for (const engine::ObjectPtr& p : probes) frame::core::destroy(p);
    // A taken gem needs about a second to fade before it leaves the scene; after the short case's
    // 0.1 s this wait has to cover it.
    seconds(1.5);
    EXPECT_EQ(saved("continues"), gems + 1);
    EXPECT_EQ(saved("gemsCollected"), collected + 1);
    EXPECT_EQ(controller()->gemTaken, taken + 1);
    EXPECT_FALSE(so->inScene());
    const frame::Obstacle& record = controller()->obstacles.back();
    EXPECT_EQ(record.so, nullptr) << "the record still names the taken gem";
    // The course reads the records' bodies as it goes: none may point into the destroyed gem.
    EXPECT_EQ(record.body, nullptr);
    EXPECT_EQ(record.collider, nullptr);
    EXPECT_EQ(record.sprite, nullptr);
  }
}

TEST_F(PickablesGame, ATakenGemGrowsAndFadesWhileItsSparkleStops) {
  start();
  frame::Obstacle& gem = keep(pk::addGem(5000.0f, 0.0f));
  const engine::ObjectPtr so = gem.so;
  // Fetched before the contact, because the record's sprite is null afterwards. The pointer stays
  // good while so keeps the object alive.
  engine::Sprite* sprite = gem.sprite;
  probe(5000.0f, 0.0f);
  // Halfway through the effect, so size and alpha must both lie strictly between their start and
  // end.
  seconds(0.5);
  EXPECT_GT(sprite->size.x, 128.0f);
  EXPECT_LT(sprite->size.x, 900.0f);
  EXPECT_GT(sprite->alpha, 0.0f);
  EXPECT_LT(sprite->alpha, 1.0f);
  EXPECT_FALSE(hasEmittingChild(*so, "charger"));
  EXPECT_TRUE(so->inScene());
  // 1.1 s in all since the probe was placed, by which time the effect is over and the object gone.
  seconds(0.6);
  EXPECT_FALSE(so->inScene());
}

TEST_F(PickablesGame, ACoinIsCreditedInSharesWhenTheyReachTheCounter) {
  // The counts follow from the split: 1000 flies as eleven shares of 90 and one of 10, 100 as ten
  // of 10, 10 as five of 2, and 1 as itself.
  const struct {
    int value;
    std::size_t shares;
  } cases[] = {{1000, 12}, {100, 10}, {10, 5}, {1, 1}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const double runCoins = game("gameCoins");
    const double lifetime = saved("totalCoins");
    frame::Obstacle& coin = keep(pk::addCoin(5000.0f, 0.0f, c.value));
    const engine::ObjectPtr so = coin.so;
    const engine::ObjectPtr p = probe(5000.0f, 0.0f);
    seconds(0.2);
    EXPECT_EQ(game("gameCoins"), runCoins) << "credited at the contact";
    seconds(0.3);
    // Every share has left by 0.3 s and none arrives before 0.6 s.
    EXPECT_EQ(shares().size(), c.shares);
    // 2.5 s in all, enough for the last of twelve shares to land. Credit goes to the run's and the
    // lifetime total alike.
    seconds(2.0);
    frame::core::destroy(p);
    EXPECT_TRUE(shares().empty());
    EXPECT_FALSE(so->inScene());
    EXPECT_EQ(game("gameCoins"), runCoins + c.value);
    EXPECT_EQ(saved("totalCoins"), lifetime + c.value);
  }
}

TEST_F(PickablesGame, SharesStartAtTheCoinAndLandAtTheCounter) {
  start();
  const engine::ObjectPtr camera = controller()->camera;
  const auto* eye = camera->get<engine::Camera>();
  ASSERT_NE(eye, nullptr);
  // A later run may hold the camera at another height: the counter's place follows it.
  const float heights[] = {camera->position().z, camera->position().z * 2.0f};
  for (float height : heights) {
    SCOPED_TRACE(height);
    engine::Vec3 place = camera->position();
    place.z = height;
    camera->setPosition(place);
    // Shares are children of the camera and their position is relative to it, so the counter's
    // place on the plane is brought into the same terms by taking off the camera's position.
    const engine::Vec3 counter =
        eye->guiToPlane(frame::Screen.min + engine::Vec2{102.0f, 50.0f}) - camera->worldPosition();
    const double before = game("gameCoins");
    const engine::Vec3 from{300.0f, -200.0f, 0.0f};
    // 7 is not one of the values that are split, so exactly one share flies and carries the whole
    // amount.
    pk::flyCoinToCounter(from.x, from.y, 7);
    struct Seen {
      engine::Vec3 first, last;
      engine::ObjectPtr so;
    };
    // Shares exist only while they fly, so they are looked for after each frame. The first
    // sighting is kept in world terms, to compare with the coin's place, and the last relative to
    // the camera, to compare with the counter.
    std::vector<Seen> seen;
    for (int frame = 0; frame < 150; ++frame) {
      frames(1);
      for (const engine::ObjectPtr& s : shares()) {
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& x) { return x.so == s; });
        if (it == seen.end())
          seen.push_back({s->worldPosition(), s->position(), s});
        else
          it->last = s->position();
      }
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].first.x, from.x, 0.5);
    EXPECT_NEAR(seen[0].first.y, from.y, 0.5);
    EXPECT_NEAR(seen[0].first.z, 0.0, 0.5);
    // The share may land up to 100 to either side of the counter in x and y, with half a unit for
    // rounding; its depth has no such spread.
    EXPECT_LE(std::abs(seen[0].last.x - counter.x), 100.5);
    EXPECT_LE(std::abs(seen[0].last.y - counter.y), 100.5);
    EXPECT_NEAR(seen[0].last.z, counter.z, 0.5);
    EXPECT_FALSE(seen[0].so->inScene());
    EXPECT_EQ(game("gameCoins"), before + 7);
  }
}

TEST_F(PickablesGame, TheRunsCoinAchievementComesWithTheShareThatReaches2000) {
  // 1989 and 10 stop at 1999, one short. From 1995 the shares of 2 give 1997, 1999, 2001, so the
  // total steps over 2000 without ever equalling it. 2500 starts beyond the mark, and the next
  // share still completes it.
  const struct {
    double before;
    int value;
    bool completed;
  } cases[] = {{0, 1000, false}, {1989, 10, false}, {1995, 10, true}, {2500, 1, true}};
  start();
  const std::optional<std::string> id = services::achievementId("ACH_COLLECT_2000_COINS_IN_ONE_GAME");
  ASSERT_TRUE(id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Emptied for each case, or a completion from an earlier one would still be there.
    state::savedgame().set("achievements", frame::newTable());
    state::gamestate().set("gameCoins", c.before);
    keep(pk::addCoin(5000.0f, 0.0f, c.value));
    const engine::ObjectPtr p = probe(5000.0f, 0.0f);
    seconds(2.5);
    frame::core::destroy(p);
    EXPECT_EQ(game("gameCoins"), c.before + c.value);
    const frame::TablePtr progress = state::savedgame().table("achievements");
    const double percent = progress ? progress->get(*id).number() : 0.0;
    EXPECT_EQ(percent, c.completed ? 100.0 : 0.0);
  }
}

TEST_F(PickablesGame, AGasCanRefillsTheCraftThatTouchesIt) {
  start();
  entities::registerThrusterGadgets();
  std::ifstream file(std::string(AEROBOLT_BINARY_DIR) + "/data/prefabs/c2.veh");
  ASSERT_TRUE(file);
  nlohmann::json document = nlohmann::json::array();
  for (const nlohmann::json& record : nlohmann::json::parse(file))
    if (record.value("class", "") == "Propeller") {
      // Only the first propeller of the craft is used, as a copy that can be renamed and moved
      // well away from the menu's centre.
      nlohmann::json part = record;
      part["name"] = "p_prop";
      part["position"] = {{"x", 8000}, {"y", 0}, {"z", 0}};
      document.push_back(part);
      break;
    }
  ASSERT_EQ(document.size(), 1u);
  frame::CMenuController& c = *controller();
  ASSERT_TRUE(c.loadVehicle(document, std::nullopt, false).has_value());
  ASSERT_EQ(c.orderedGadgetList.size(), 1u);
  auto* prop = dynamic_cast<entities::CGadgetPropeller*>(c.orderedGadgetList[0].gadget);
  ASSERT_NE(prop, nullptr);
  // Both are set by hand, so the can has to restore the fuel and also bring the state out of
  // nofuel.
  prop->fuel = 0.0;
  prop->state = entities::ChargedState::nofuel;
  // The can is put where the loaded part really is, not at the position written in the record.
  const engine::Vec3 at = prop->so->worldPosition();
  frame::Obstacle& gas = keep(pk::addGas(at.x, at.y));
  const engine::ObjectPtr so = gas.so;
  seconds(0.3);
  EXPECT_EQ(prop->fuel, prop->fullFuel);
  EXPECT_NE(prop->state, entities::ChargedState::nofuel);
  seconds(1.0);
  EXPECT_FALSE(so->inScene());
  c.deleteVehicle();
}

}  // namespace
