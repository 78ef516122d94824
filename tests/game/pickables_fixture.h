#pragma once
// The booted game with pickables placed in its menu world, where physics runs without gravity,
// and probes: dynamic boxes standing in for the craft's parts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/collider2d.h"
#include "components/pickables.h"
#include "booted_fixture.h"
#include "engine/physics/RigidBody.h"
#include "frame/core.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace pickables_test {

class PickablesGame : public game_test::BootedGame {
 protected:
  // A dynamic 100 × 100 box at (x, y) moving at velocity, colliding like a craft part.
  engine::ObjectPtr probe(float x, float y, engine::Vec2 velocity = {}) {
    engine::ComponentRegistry& registry = engine_->components();
    engine::ObjectPtr so = engine::SceneObject::create("probe");
    so->setPosition({x, y, 0.0f});
    auto body = registry.make<engine::RigidBody>("RigidBody");
    body->setVelocity(velocity);
    so->add(std::move(body));
    auto collider = registry.make<frame::CCollider2D>("CCollider2D");
    collider->setBox({100.0f, 100.0f});
    collider->setCategoryBits(1);
    collider->setMaskBits(255);
    so->add(std::move(collider));
    frame::core::spawnObject(so);
    return so;
  }

  // Keeps the record where the course keeps it, so that taking it can clear it.
  frame::Obstacle& keep(frame::Obstacle record) {
    controller()->obstacles.push_back(std::move(record));
    return controller()->obstacles.back();
  }

  static double saved(const char* key) { return state::savedgame().amount(key); }
  static double game(const char* key) { return state::gamestate().amount(key); }

  // The flying coin shares: the objects "gem" under the controller's camera.
  std::vector<engine::ObjectPtr> shares() const {
    std::vector<engine::ObjectPtr> found;
    for (const engine::ObjectPtr& child : controller()->camera->children())
      if (child->name() == "gem") found.push_back(child);
    return found;
  }
};

}  // namespace pickables_test
