#pragma once
// The base of the game's script components: a component whose tasks die when it leaves the
// scene. Subclasses that override onEnterScene or onLeaveScene call these first.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/scene/Component.h"
#include "frame/taskowner.h"

namespace engine {
class ComponentRegistry;
}

namespace frame {

class CGameComponent : public engine::Component, public ThreadOwner {
 public:
  CGameComponent() : ThreadOwner(static_cast<const engine::Component&>(*this)) {}

  void onEnterScene() override { enterThreads(); }
  void onLeaveScene() override { leaveThreads(); }

  // Offers the message to every game component of this component's scene object, this one
  // included, in the object's order: each gets onMessage(method, args). Components that are
  // not game components have no handlers and are passed over.
  void sendMessage(const std::string& method, const std::vector<engine::Value>& args = {});
  // A component handles the messages it has a handler for and ignores the others.
  virtual void onMessage(const std::string& method, const std::vector<engine::Value>& args);
};

// Registers "CGameComponent" so that descriptions can create it and its subclasses can name it
// as their base.
void registerGameComponentClass(engine::ComponentRegistry& registry);

}  // namespace frame
