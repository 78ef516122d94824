#include "frame/bot.h"

#include <limits>

#include "components/menucontroller.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "entities/vehicleowner.h"
#include "frame/botruns.h"
#include "state/gamestate.h"

namespace frame {

namespace {

// The gap under an upper wall reaches this far below the wall's lower edge (the lower partner's
// top, where there is one): its middle is the aim.
constexpr double gapMiddleBelowWall = 700.0;
// A wall counts as ahead until the hero is this far past its middle.
constexpr double wallBehind = 300.0;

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

std::optional<double> Bot::courseTarget() {
  const CMenuController* controller = globalMenuController;
  if (!controller || !controller->tobbin || !controller->tobbin->so) return std::nullopt;
  const double heroX = controller->tobbin->so->worldPosition().x;
  const Obstacle* next = nullptr;
  double nextX = std::numeric_limits<double>::max();
  for (const Obstacle& o : controller->obstacles) {
    if (o.type != "wall" || !o.body) continue;
    const double x = o.body->position().x;
    if (x > heroX - wallBehind && x < nextX) {
      next = &o;
      nextX = x;
    }
  }
  if (!next) return std::nullopt;
  return next->body->position().y - wallHeight / 2.0 - gapMiddleBelowWall;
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
  if (!craft || state::gamestate().get("state").text() != "flight") {
    pilot_.releaseAll();
    return Status::Running;
  }
  // In a run (the game controller's craft) the craft flies along the course; on the test
  // stand it hovers.
  pilot_.fly(*craft, courseTarget(), craft == static_cast<entities::VehicleOwner*>(globalMenuController));
  return Status::Running;
}

}  // namespace frame
