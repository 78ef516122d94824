#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() : root_(SceneObject::create("Root Object")) {}

void Scene::destroy(const ObjectPtr& object, double delay, double now) {
  if (!object || object->destroyed_) return;
  object->destroyed_ = true;
  pending_.push_back({object, now + std::max(0.0, delay)});
}

void Scene::runDestructions(double now) {
  // Most frames have nothing due: they neither sort the list nor take room for what is due.
  if (std::none_of(pending_.begin(), pending_.end(), [now](const PendingDestruction& p) { return !(p.due > now); }))
    return;
  // Walk in insertion order so the same run destroys in the same order.
  std::vector<PendingDestruction> due;
  auto keep = std::stable_partition(pending_.begin(), pending_.end(),
                                    [now](const PendingDestruction& p) { return p.due > now; });
  due.assign(std::make_move_iterator(keep), std::make_move_iterator(pending_.end()));
  pending_.erase(keep, pending_.end());
  for (auto& p : due) {
    if (p.object->inScene()) p.object->leaveScene();
    if (SceneObject* parent = p.object->parent()) parent->removeChild(p.object.get());
  }
}

void Scene::clear() {
  camera_ = nullptr;
  std::vector<PendingDestruction> pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending)
    if (SceneObject* parent = p.object->parent()) parent->removeChild(p.object.get());
  pending.clear();
  root_.reset();
}

}  // namespace engine
