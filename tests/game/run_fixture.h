#pragma once
// The booted game with a run started from vehicle selection, and ways to ask the course logic
// directly: the world held still (physics off) and the hero's body put where a test wants it,
// so nothing here depends on how well a craft flies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/menucontroller.h"
#include "booted_fixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "frame/core.h"
#include "frame/util.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace run_test {

class RunGame : public game_test::BootedGame {
 protected:
  // Starts a run of craft (the tour already played) and waits until the peep-hole is open.
  void startRun(int craft = 1) {
    state::savedgame().set("selectedVehicle", craft);
    state::savedgame().set("tutorPlayed", true);
    frames(60);  // the menu's fade-in
    state::setState(state::GameState::chooseVehicle);
    controller()->startGame(false);
    for (int i = 0; i < 150 && (gameState() != "flight" || controller()->peepHole().drawPeep); ++i) frames(1);
    ASSERT_EQ(gameState(), "flight");
    ASSERT_FALSE(controller()->peepHole().drawPeep);
    ASSERT_NE(controller()->tobbin, nullptr) << "the craft has no hero";
  }

  // Ends the run as touching the ground does and waits for the game-over panel.
  void endRunToPanel() {
    controller()->tobbinTouchDown();
    seconds(2.2);
    ASSERT_EQ(gameState(), "gameover");
  }

  // The world stops moving by itself; the course is emptied as if the run had just begun.
  void freshCourse() {
    engine_->physics().setEnabled(false);
    frame::CMenuController& c = *controller();
    for (const frame::Obstacle& record : c.obstacles)
      if (record.so) frame::core::destroy(record.so);
    c.obstacles.clear();
    c.lastObs = nullptr;
    state::gamestate().set("maxDistance", 0);
    state::gamestate().set("score", 0);
  }

  // Puts the hero's body at (x, y) and runs one frame.
  void heroAt(double x, double y = 0.0) {
    controller()->tobbin->body->setTransform({static_cast<float>(x), static_cast<float>(y)}, 0.0f);
    frames(1);
  }

  static std::string gameState() { return state::gamestate().get("state").text(); }

  static std::vector<const frame::Obstacle*> ofType(frame::ObstacleType type) {
    std::vector<const frame::Obstacle*> found;
    for (const frame::Obstacle& record : controller()->obstacles)
      if (record.type == type && record.so) found.push_back(&record);
    return found;
  }
  static engine::Vec3 at(const frame::Obstacle& record) { return record.so->position(); }
  // The shader of a record's main sprite ("ruby" a gem, "gascan2" a gas can).
  static std::string shaderOf(const frame::Obstacle& record) {
    return record.sprite && record.sprite->shader ? record.sprite->shader->name : "";
  }
};

}  // namespace run_test
