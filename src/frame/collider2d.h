#pragma once
// The game's collider: the engine's 2D collider with the task ownership of the script
// components and a relay of its four contact notifications to optional handler fields. The
// handlers are read at every notification, so a handler may replace itself. Handlers run inside
// the physics step: work that changes the scene belongs in a task started from them.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactInfo.h"
#include "frame/taskowner.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

// A handler field of a collider. A call holds the handler it makes for as long as it runs, so a
// handler may replace or clear itself, or another collider's, while it runs; copies of the
// field share the handler. Setting the field allocates once; a call allocates nothing.
template <typename Signature>
class HandlerField;
template <typename R, typename... Args>
class HandlerField<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;
  HandlerField() = default;
  // Not explicit: `field = nullptr` clears the field, `field = [](...) {...}` sets it.
  HandlerField(std::nullptr_t) {}
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, HandlerField> &&
                                                    std::is_invocable_r_v<R, F&, Args...>>>
  HandlerField(F f) {
    Function function(std::move(f));
    if (function) held_ = std::make_shared<const Function>(std::move(function));
  }
  explicit operator bool() const { return held_ != nullptr; }
  R operator()(Args... args) const {
    const std::shared_ptr<const Function> running = held_;
    return (*running)(std::forward<Args>(args)...);
  }

 private:
  std::shared_ptr<const Function> held_;
};

class CCollider2D : public engine::Collider, public ThreadOwner {
 public:
  using ContactHandler = HandlerField<void(CCollider2D& self, const engine::ContactInfo& contact)>;
  using PreSolveHandler = HandlerField<bool(CCollider2D& self, const engine::ContactInfo& contact)>;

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
