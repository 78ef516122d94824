/*
 * Flies one craft over a flat ground and records how the flight went. flyTestStand() finds or
 * makes the stand; entering the scene sets up camera, sky, gravity and the physics hooks, after
 * which setGround() and loadCraft() fill the world. During flight the contact and joint hooks and
 * the fixed step write touch-down time, broken joints and per-second peaks, which loadCraft()
 * resets and dumpFields() turns into JSON. The hooks capture the stand itself, so leaving the
 * scene has to clear them.
 */
#include "app/flytest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "entities/craftcatalogue.h"
#include "entities/gadget.h"
#include "entities/hero.h"
#include "entities/jointcomponent.h"
#include "entities/thrusters.h"
#include "entities/thrustline.h"
#include "entities/wheelsprops.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "platform/Log.h"
#include "state/gamestate.h"

namespace frame {

namespace {

using nlohmann::json;

constexpr const char* standName = "FlyTest";
// The ground: wide enough for any test flight, tiled with the course's ground picture.
constexpr float groundWidth = 65536.0f;
// Ground sizes are whole multiples of the tile's, 65536 / 2048 = 32 columns by 2048 / 1024 = 2
// rows, so the 64 tiles cover the collider's box exactly.
constexpr float groundDepth = 2048.0f;
constexpr float tileWidth = 2048.0f;
constexpr float tileHeight = 1024.0f;
// Oxygen as in flight: 1 up to this height, then down by 1 per oxygenFall of height.
constexpr double oxygenCeiling = 10000.0;
constexpr double oxygenFall = 30000.0;

// Rounds to three decimals for the dump: 1.23456 becomes 1.235.
double tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

// Whether one collider is the hero's and the other the ground's.
bool heroMeetsGround(const engine::Collider& a, const engine::Collider& b) {
  // The categories are compared whole, not as bit masks, so a collider with further bits set
  // matches neither side. Both orders are tried because either collider may come first in a
  // contact.
  const int ca = a.categoryBits(), cb = b.categoryBits();
  return (ca == entities::CGadget::playerCategory && cb == entities::CGadget::groundCategory) ||
         (cb == entities::CGadget::playerCategory && ca == entities::CGadget::groundCategory);
}

}  // namespace

CFlyTest::CFlyTest() = default;

CFlyTest::~CFlyTest() {
  // The craft's parts refer to the physics world; they go while it still exists.
  deleteVehicle();
}

void CFlyTest::onEnterScene() {
  CGameComponent::onEnterScene();
  engine::Engine& engine = engine::Engine::instance();
  // Start-up may not have registered every part class yet; registering again replaces.
  entities::registerHeroGadgets();
  entities::registerThrusterGadgets();
  entities::registerWheelAndPropGadgets();

  camera_ = engine::SceneObject::create("My camera");
  camera_->add(engine.components().make<engine::Camera>("Camera"));
  core::spawnObject(camera_);
  engine.scene().setActiveCamera(camera_->get<engine::Camera>());

  sky_ = engine::SceneObject::create("Background");
  auto sky = engine.components().make<engine::Sprite>("Sprite");
  sky->shader = core::getShader("background");
  sky_->add(std::move(sky));
  core::spawnObject(sky_);

  engine.physics().setEnabled(true);
  engine.physics().setGravity(entities::CGadget::flightGravity);
  // Runs inside the physics step, so it just takes notes. The first touch is kept until
  // loadCraft() resets it; later contacts still count towards the peaks.
  engine.physics().postSolveHook = [this](engine::Collider& a, engine::Collider& b, const engine::ContactInfo& info) {
    if (!touchDownTime && heroMeetsGround(a, b)) touchDownTime = engine::Engine::instance().worldTime();
    notePeaks(a, b, info.normalImpulse);
  };
  engine.physics().jointBreakHook = [this](int broken) {
    jointsBroken += broken;
    globalJointBroke(broken);
  };
  // The stand has several base classes; the cast fixes which base pointer is stored, and
  // onLeaveScene() compares against that entry.
  state::gamestate().set("gpcontroller", Value(static_cast<engine::Component*>(this)));
  state::gamestate().set("oxygen", 1.0);
  state::setState(state::GameState::flight);
  placeCamera();
}

void CFlyTest::onLeaveScene() {
  deleteVehicle();
  engine::Engine& engine = engine::Engine::instance();
  engine.physics().postSolveHook = nullptr;
  engine.physics().jointBreakHook = nullptr;
  // The entry is cleared only while it still points here, so a controller that has since taken the
  // place keeps it.
  if (state::gamestate().get("gpcontroller").object() == this) state::gamestate().set("gpcontroller", Value());
  CGameComponent::onLeaveScene();
}

// y is the top edge, while the body's position is its centre, half the depth lower: y = 100 puts
// the centre at 100 - 1024 = -924. Once the ground exists, just its body is moved; the collider
// and tiles are kept.
void CFlyTest::setGround(float y) {
  engine::Engine& engine = engine::Engine::instance();
  if (ground_) {
    if (auto* body = ground_->get<engine::RigidBody>()) body->setPosition({0.0f, y - groundDepth / 2.0f});
    return;
  }
  ground_ = engine::SceneObject::create("Ground");
  ground_->setPosition({0.0f, y - groundDepth / 2.0f, 0.0f});
  auto body = engine.components().make<engine::RigidBody>("RigidBody");
  body->setDynamic(false);
  ground_->add(std::move(body));
  auto collider = engine.components().make<CCollider2D>("CCollider2D");
  collider->setBox({groundWidth, groundDepth});
  collider->setCategoryBits(entities::CGadget::groundCategory);
  collider->setMaskBits(255);
  ground_->add(std::move(collider));
  // The picture: a row of tiles whose top edge is the ground's top.
  for (float top = groundDepth / 2.0f; top > -groundDepth / 2.0f; top -= tileHeight)
    for (float x = -groundWidth / 2.0f; x < groundWidth / 2.0f; x += tileWidth) {
      // Offsets are tile centres relative to the ground's centre: the first tile lies at x =
      // -32768 + 1024 = -31744, and the two rows at y = 512 and -512.
      auto tile = engine.components().make<engine::Sprite>("Sprite");
      tile->shader = core::getShader("bg_ground_tile_01");
      tile->size = {tileWidth, tileHeight};
      tile->offset = {x + tileWidth / 2.0f, top - tileHeight / 2.0f};
      ground_->add(std::move(tile));
    }
  core::spawnObject(ground_);
}

// The old flight's results are cleared before the load, so an error reported while loading stays
// in loadError_ for the dump. loadedAt_ is the zero point of the per-second peaks, whereas
// touchDownTime stays in absolute world time.
void CFlyTest::loadCraft(const std::string& id, std::optional<engine::Vec2> offset, double runDistance) {
  runDistance_ = runDistance;
  loadError_.clear();
  touchDownTime.reset();
  jointsBroken = 0;
  peaks.clear();
  loadedAt_ = engine::Engine::instance().worldTime();
  editorVehicleDoLoad(id, offset);
  state::setState(state::GameState::flight);
  placeCamera();
}

void CFlyTest::showVehicleError(const std::string& message) {
  loadError_ = message;
  VehicleOwner::showVehicleError(message);
}

void CFlyTest::onUpdate() { placeCamera(); }

// Without a hero the view centres on the origin. Camera depth and sky size both derive from
// runDistance_ and the screen's aspect, so the sky grows with the view; the factor 1.5 leaves a
// margin around it.
void CFlyTest::placeCamera() {
  if (!camera_) return;
  const double aspect = Screen.widthOverHeight();
  engine::Vec3 at{0.0f, 0.0f, 0.0f};
  if (tobbin && tobbin->so) at = tobbin->so->worldPosition();
  const auto depth = static_cast<float>(entities::cameraDepth(runDistance_, aspect));
  camera_->setPosition({at.x, at.y, depth});
  if (sky_) {
    sky_->setPosition({at.x, at.y, -10.0f});
    const auto side = static_cast<float>(entities::backgroundSide(runDistance_, aspect));
    if (auto* sprite = sky_->get<engine::Sprite>()) sprite->size = {side * 1.5f, side * 1.5f};
  }
}

// Whole seconds since the load are the index: at 2.7 s the vector grows to three entries and entry
// 2 is returned; skipped seconds stay zero. A negative time counts as 0, since converting it to an
// unsigned index would be undefined. A later call may resize the vector, so don't hold on to the
// reference.
CFlyTest::Peaks& CFlyTest::currentPeaks() {
  const double since = engine::Engine::instance().worldTime() - loadedAt_;
  const auto second = static_cast<std::size_t>(std::max(since, 0.0));
  if (peaks.size() <= second) peaks.resize(second + 1);
  return peaks[second];
}

// The hero is recognised by his body, not by category. His contact with the ground counts as
// heroImpulse alone; groundImpulse takes ground contacts without him. With no hero nothing is
// recorded.
void CFlyTest::notePeaks(const engine::Collider& a, const engine::Collider& b, double impulse) {
  if (!tobbin || !tobbin->body) return;
  const auto heroIs = [this](const engine::Collider& c) { return c.body() == tobbin->body; };
  const auto groundIs = [](const engine::Collider& c) { return c.categoryBits() == entities::CGadget::groundCategory; };
  Peaks& now = currentPeaks();
  if (heroIs(a) || heroIs(b)) now.heroImpulse = std::max(now.heroImpulse, impulse);
  else if (groundIs(a) || groundIs(b)) now.groundImpulse = std::max(now.groundImpulse, impulse);
}

void CFlyTest::onUpdateFixed() {
  double load = 0.0;
  for (const engine::ObjectPtr& object : vehicleJoints)
    if (const auto* weld = entities::CJointComponent::find(*object, "weld"); weld && !weld->broken())
      load = std::max(load, double(weld->joint()->load()));
  // With no craft loaded no entry is made, so an idle stand doesn't grow the list.
  if (!gadgets.empty()) currentPeaks().jointLoad = std::max(currentPeaks().jointLoad, load);
  if (tobbin && tobbin->so) {
    const double height = tobbin->so->worldPosition().y;
    // At height 25000 this gives 1 - 15000 / 30000 = 0.5, and from 40000 up it is 0. It is set
    // before the parts act, so they run with this step's value.
    state::gamestate().set("oxygen", std::clamp(1.0 - (height - oxygenCeiling) / oxygenFall, 0.0, 1.0));
  }
  const double dt = engine::Engine::instance().fixedStep();
  for (entities::CGadget* part : fixedUpdateGadgetList)
    if (auto* op = part->doUpdateFixedOperation()) op->doUpdateFixed(dt);
}

void CFlyTest::onLateUpdate() {
  const double seconds = engine::Engine::instance().frameLength();
  for (const ButtonEntry& entry : orderedGadgetList)
    if (auto* op = entry.gadget->doUIOperation()) op->animate(seconds);
}

void CFlyTest::onRenderGUI() {
  int index = 0;
  for (const ButtonEntry& entry : orderedGadgetList) {
    entities::CGadget& part = *entry.gadget;
    if (auto* op = part.doUIOperation()) op->doUI(part.buttonX, part.buttonY, part.buttonSize, index);
    // Counts entries without a UI operation too, so the index is the part's place in
    // orderedGadgetList.
    ++index;
  }
}

json CFlyTest::dumpFields() const {
  // The parts held together by intact joints; the largest group of them is the craft, the hero
  // apart (he is never joined).
  std::map<std::string, std::size_t> indexOf;
  for (std::size_t i = 0; i < gadgets.size(); ++i) indexOf[gadgets[i]->so->name()] = i;
  std::vector<std::size_t> group(gadgets.size());
  std::iota(group.begin(), group.end(), 0);
  // Follows links to the group's root, which links to itself, and shortens the path on the way: in
  // the chain 0, 1, 2, 3, a search from 0 relinks 0 to 2 and 2 to 3, and returns 3.
  const auto findGroup = [&group](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::vector<int> intact(gadgets.size(), 0);
  json joints = json::array();
  for (const engine::ObjectPtr& object : vehicleJoints) {
    const auto* weld = entities::CJointComponent::find(*object, "weld");
    if (!weld) continue;
    // Broken welds are listed too, but with zeros, so that their joint isn't read.
    joints.push_back({{"first", weld->firstObject()}, {"second", weld->secondObject()}, {"broken", weld->broken()},
                      {"load", weld->broken() ? 0.0 : tidy(weld->joint()->load())},
                      {"threshold", weld->broken() ? 0.0 : tidy(weld->joint()->breakThreshold())}});
    const auto a = indexOf.find(weld->firstObject()), b = indexOf.find(weld->secondObject());
    if (weld->broken() || a == indexOf.end() || b == indexOf.end()) continue;
    ++intact[a->second];
    ++intact[b->second];
    // Root is linked to root; linking the parts themselves would leave the rest of the first group
    // behind.
    group[findGroup(a->second)] = findGroup(b->second);
  }
  std::map<std::size_t, int> groupSize;
  for (std::size_t i = 0; i < gadgets.size(); ++i)
    if (gadgets[i].get() != tobbin) ++groupSize[findGroup(i)];
  // No part has this index, so it stands for no group at all until one is found. On equal sizes
  // the group with the lower root index wins, as the map runs in ascending order and the test is
  // strict.
  std::size_t craftGroup = gadgets.size();
  int largest = 0;
  for (const auto& [g, size] : groupSize)
    if (size > largest) largest = size, craftGroup = g;

  json parts = json::array();
  int lost = 0;
  for (std::size_t i = 0; i < gadgets.size(); ++i) {
    const entities::CGadget& part = *gadgets[i];
    const engine::Vec3 p = part.so->worldPosition();
    // In these lists a pair starting with a string becomes an object member, while a pair of
    // numbers, as in the position, stays an array.
    json record = {{"name", part.so->name()},
                   {"class", part.getName()},
                   {"position", {tidy(p.x), tidy(p.y)}},
                   {"angle", tidy(part.so->worldAngle())},
                   {"joints", intact[i]}};
    if (const auto* ui = dynamic_cast<const entities::GadgetDoUI*>(&part)) record["fuel"] = tidy(ui->currentFuel());
    if (&part != tobbin) {
      const bool withCraft = findGroup(i) == craftGroup;
      record["withCraft"] = withCraft;
      if (!withCraft) ++lost;
    }
    parts.push_back(record);
  }
  // Stays null in the dump when there is no hero or he has no body.
  json hero;
  if (tobbin && tobbin->so && tobbin->body) {
    const engine::Vec3 p = tobbin->so->worldPosition();
    const engine::Vec2 v = tobbin->body->velocity();
    hero = {{"name", tobbin->so->name()},
            {"position", {tidy(p.x), tidy(p.y)}},
            {"velocity", {tidy(v.x), tidy(v.y)}}};
  }
  json seconds = json::array();
  for (const Peaks& p : peaks)
    seconds.push_back({{"heroImpulse", tidy(p.heroImpulse)}, {"groundImpulse", tidy(p.groundImpulse)},
                       {"jointLoad", tidy(p.jointLoad)}});
  // The craft's mass and centre of mass, the hero in his seat included, and how each button's
  // push runs past that centre.
  double mass = 0.0;
  engine::Vec2 centre{0.0f, 0.0f};
  for (const auto& part : gadgets)
    if (part->body && part->body->inWorld()) {
      const double m = part->body->mass();
      mass += m;
      centre = centre + part->body->worldCenter() * static_cast<float>(m);
    }
  // Turns the mass-weighted sum into the mean: 2 units at x = 0 and 1 unit at x = 3 give 3 / 3 =
  // 1. With no mass in the world the centre stays at the origin, and the levers below are taken
  // about that.
  if (mass > 0.0) centre = centre * static_cast<float>(1.0 / mass);
  json buttons = json::array();
  for (const ButtonEntry& entry : orderedGadgetList) {
    json button = {{"name", entry.gadget->so->name()}, {"key", entry.gadget->buttonHardware}};
    // A button whose part yields no thrust line keeps its name and key but gets neither direction
    // nor lever.
    if (const auto line = entities::thrustLine(*entry.gadget)) {
      button["direction"] = {tidy(line->direction.x), tidy(line->direction.y)};
      button["lever"] = tidy(entities::leverAbout(*line, centre));
    }
    buttons.push_back(button);
  }
  return {{"craft",
           {{"hero", hero},
            {"mass", tidy(mass)},
            {"centre", {tidy(centre.x), tidy(centre.y)}},
            {"parts", parts},
            {"partsLost", lost},
            {"joints", joints},
            {"jointsBroken", jointsBroken},
            {"buttons", buttons},
            {"peaks", seconds},
            {"touchDown", touchDownTime ? json(tidy(*touchDownTime)) : json()},
            {"error", loadError_.empty() ? json() : json(loadError_)}}}};
}

// A stand already in the scene is returned as it is, with its ground and craft, so repeated calls
// don't empty the scene again. The reference holds as long as the stand's object lives; after a
// scene change, call this again.
CFlyTest& flyTestStand() {
  if (engine::SceneObject* object = core::root()->findPath(standName))
    if (auto* stand = object->get<CFlyTest>()) return *stand;
  // The first use empties the scene: the game controller and its menu go with it.
  core::unloadScene();
  engine::ComponentRegistry& registry = engine::Engine::instance().components();
  if (!registry.has("CFlyTest")) registry.add<CFlyTest>("CFlyTest", "CGameComponent");
  engine::ObjectPtr object = engine::SceneObject::create(standName);
  CFlyTest* made = object->add(registry.make<CFlyTest>("CFlyTest"));
  core::spawnObject(object);
  return *made;
}

}  // namespace frame
