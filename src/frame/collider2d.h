#pragma once
// The game's collider: the engine's 2D collider with the task ownership of the script
// components and a relay of its four contact notifications to optional handler fields. The
// handlers are read at every notification, so a handler may replace itself. Handlers run inside
// the physics step: work that changes the scene belongs in a task started from them.

#include <functional>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactInfo.h"
#include "frame/taskowner.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

class CCollider2D : public engine::Collider, public ThreadOwner {
 public:
  using ContactHandler = std::function<void(CCollider2D& self, const engine::ContactInfo& contact)>;
  using PreSolveHandler = std::function<bool(CCollider2D& self, const engine::ContactInfo& contact)>;

  CCollider2D() : ThreadOwner(static_cast<const engine::Component&>(*this)) {}

  void onEnterScene() override;
  void onLeaveScene() override;

  ContactHandler onCollisionEnter;
  ContactHandler onCollisionLeave;
  PreSolveHandler preSolve;  // false disables the contact for this step
  ContactHandler postSolve;

  // The relay, called by the physics step.
  void _onCollisionEnter(const engine::ContactInfo& contact) override;
  void _onCollisionLeave(const engine::ContactInfo& contact) override;
  bool _preSolve(const engine::ContactInfo& contact) override;
  void _postSolve(const engine::ContactInfo& contact) override;
  bool hearsPreSolve() const override { return static_cast<bool>(preSolve); }
  bool hearsPostSolve() const override { return static_cast<bool>(postSolve); }
};

// Registers "CCollider2D" (members of "Collider2D") and logs "Registering class CCollider2D".
void registerColliderClass(engine::ComponentRegistry& registry);

}  // namespace frame
