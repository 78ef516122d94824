/*
 * Passes named messages between the game components of one scene object and registers their base
 * class; the base handler ignores whatever it gets.
 */
#include "frame/CGameComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "platform/Log.h"

namespace frame {

// Without a scene object the message is dropped. A component added by a handler does not get the
// message being sent, as the receivers are already fixed.
void CGameComponent::sendMessage(const std::string& method, const std::vector<engine::Value>& args) {
  engine::SceneObject* object = this->object();
  if (!object) return;
  // The receivers first: a handler may add components to the object.
  std::vector<CGameComponent*> receivers;
  for (const auto& component : object->components())
    if (auto* receiver = dynamic_cast<CGameComponent*>(component.get())) receivers.push_back(receiver);
  for (CGameComponent* receiver : receivers) receiver->onMessage(method, args);
}

void CGameComponent::onMessage(const std::string&, const std::vector<engine::Value>&) {}

void registerGameComponentClass(engine::ComponentRegistry& registry) {
  platform::logLine("Registering class CGameComponent");
  registry.add<CGameComponent>("CGameComponent");
}

}  // namespace frame
