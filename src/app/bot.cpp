#include "app/bot.h"

#include <limits>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "frame/collider2d.h"
#include "engine/physics/Units.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "entities/vehicleowner.h"
#include "app/botruns.h"
#include "state/gamestate.h"

namespace frame {

namespace {

// A wall counts as ahead until the hero is this far past its middle.
constexpr double wallBehind = 300.0;
// Below the walls the hero keeps this far under a wall's lower edge, and no higher over the
// ground than groundClearance; through a pair of walls he aims for the middle of the gap.
constexpr double underWall = 500.0;
constexpr double groundClearance = 800.0;
// Over the walls the hero flies this far above the highest wall top ahead (his craft hangs
// below him), at this forward speed.
constexpr double overWalls = 900.0;
constexpr double highSpeed = 1000.0;
// Forward speed under single walls and through pairs of walls.
constexpr double lowSpeed = 1500.0;
constexpr double gapSpeed = 700.0;
// Held thrusters that lift this many times the craft's weight carry it over the walls, until it
// has got no farther there for this many seconds (it cannot steer any more).
constexpr double highLift = 1.4;
constexpr double giveUpHigh = 8.0;
// The course's ground blocks' collider tops, and the highest a wall reaches, as walls are made.
constexpr double defaultWallTop = 3800.0;

}  // namespace

Bot::Bot(BotPilot::EventSink sink) : pilot_(std::move(sink)) {}

Bot::~Bot() = default;

void Bot::setFlying(bool on) {
  if (flying_ && !on) pilot_.releaseAll();
  flying_ = on;
}

void Bot::playRuns(const BotRunPlan& plan) {
  flying_ = true;
  runs_ = std::make_unique<BotRuns>(*this, plan);
}

entities::VehicleOwner* Bot::currentCraft() {
  return dynamic_cast<entities::VehicleOwner*>(state::gamestate().get("gpcontroller").object());
}

std::optional<BotAim> Bot::courseAim(const CraftView& craft, double stuckFor) {
  const CMenuController* controller = globalMenuController;
  if (!controller || !controller->tobbin || !controller->tobbin->so) return std::nullopt;
  const double heroX = controller->tobbin->so->worldPosition().x;
  BotAim aim;
  // In one look along the course: the ground under the hero (the top of the ground block
  // nearest to him), the next wall ahead and the highest wall top in sight.
  double nearest = std::numeric_limits<double>::max();
  const Obstacle* next = nullptr;
  double nextX = std::numeric_limits<double>::max(), wallTop = defaultWallTop;
  for (const Obstacle& o : controller->obstacles) {
    if (!o.body || !o.collider) continue;
    if (o.type == ObstacleType::ground) {
      const engine::Vec2 p = o.body->position();
      if (std::abs(heroX - p.x) >= nearest) continue;
      nearest = std::abs(heroX - p.x);
      aim.ground = p.y + o.collider->size().y / 2.0;
    } else if (o.type == ObstacleType::wall) {
      const double x = o.body->position().x;
      if (x <= heroX - wallBehind) continue;
      wallTop = std::max(wallTop, double(o.body->position().y + o.collider->size().y / 2.0f));
      if (x < nextX) next = &o, nextX = x;
    }
  }
  if (nearest == std::numeric_limits<double>::max()) return std::nullopt;
  double lift = 0.0;
  for (const ThrusterView& t : craft.thrusters)
    if ((t.kind == ThrusterKind::Held || t.kind == ThrusterKind::Toggled) && t.attached && t.fuel > 0.0)
      lift += std::max(t.push * t.dirY, 0.0);
  const double weight = craft.mass * craft.gravity / engine::kUnitsPerMetre;
  if (lift > highLift * weight && stuckFor < giveUpHigh) {
    aim.height = wallTop + overWalls;
    aim.speed = highSpeed;
    return aim;
  }
  aim.height = aim.ground + groundClearance;
  aim.speed = lowSpeed;
  if (next) {
    const double bottom = next->body->position().y - next->collider->size().y / 2.0f;
    const Obstacle* lower = nullptr;
    for (const Obstacle& o : controller->obstacles)
      if (o.type == ObstacleType::wallDown && o.body && o.collider && std::abs(o.body->position().x - nextX) < 1.0) lower = &o;
    if (lower) {
      const double top = lower->body->position().y + lower->collider->size().y / 2.0f;
      aim.height = (bottom + top) / 2.0;
      aim.speed = gapSpeed;
    } else {
      aim.height = std::min(bottom - underWall, aim.ground + groundClearance);
    }
  }
  // Once the walls come in pairs they keep coming in pairs.
  if (state::gamestate().amount("maxDistance") > lowerWallsFrom) aim.speed = gapSpeed;
  return aim;
}

Bot::Status Bot::beforeFrame() {
  if (runs_) {
    switch (runs_->beforeFrame()) {
      case BotRuns::Step::Playing:
        return Status::Running;
      case BotRuns::Step::Done:
        return Status::Finished;
      case BotRuns::Step::Stuck:
        return Status::Failed;
    }
  }
  if (!flying_) return Status::Running;
  entities::VehicleOwner* craft = currentCraft();
  if (!craft || state::currentState() != state::GameState::flight) {
    pilot_.releaseAll();
    return Status::Running;
  }
  // In a run (the game controller's craft) the craft flies along the course; on the test
  // stand it hovers.
  if (craft == static_cast<entities::VehicleOwner*>(globalMenuController))
    pilot_.fly(*craft, courseAim(pilot_.see(*craft)));
  else
    pilot_.fly(*craft);
  return Status::Running;
}

}  // namespace frame
