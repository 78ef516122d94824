/*
 * Keeps the scene tree and what is derived from it: cached world poses, hook bits and in-scene
 * state. Moving or reparenting an object marks poses stale downwards, and worldPose works them out
 * again from the parents when asked. Adding a component or child passes hook bits upwards, where
 * Scene's walks use them to skip subtrees. children_ and childHooksBelow_ run in parallel and must
 * change together, and a removal first saves the list for walks in progress.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cassert>

namespace engine {

SceneObject::~SceneObject() {
  // Children held elsewhere outlive this object, so their raw parent pointer is cleared. Their
  // world pose is then their local one.
  for (auto& child : children_) {
    child->parent_ = nullptr;
    child->placementChanged();
  }
}

void SceneObject::addChild(const ObjectPtr& child) {
  assert(child && child.get() != this);
  if (child->parent_ == this) return;
  ObjectPtr keep = child;  // the old parent may hold the last reference
  // removeChild also makes the child leave the scene if it was in it, so a moved child arrives
  // here out of the scene.
  if (child->parent_) child->parent_->removeChild(child.get());
  child->parent_ = this;
  child->placementChanged();
  // Appended: walks in progress end before it without a copy of the list.
  children_.push_back(child);
  childHooksBelow_.push_back(child->hooksBelow_);
  addHooksBelow(child->hooksBelow_);
}

// Stops at the first object that already has all the bits, since its ancestors have them too. With
// bits 1 here and 9 in the parent, adding 8 makes this object 9, updates its entry in the parent's
// list and ends there.
void SceneObject::addHooksBelow(std::uint8_t hooks) {
  for (SceneObject* at = this; at && (at->hooksBelow_ & hooks) != hooks; at = at->parent_) {
    at->hooksBelow_ |= hooks;
    if (SceneObject* parent = at->parent_) {
      // Searched from the end: components are mostly added to children just attached.
      std::size_t i = parent->children_.size();
      while (i > 0 && parent->children_[i - 1].get() != at) --i;
      assert(i > 0 && "an object with a parent is among its children");
      if (i > 0) parent->childHooksBelow_[i - 1] = at->hooksBelow_;
    }
  }
}

void SceneObject::keepChildrenForWalks() {
  for (ChildWalk* walk = walks_; walk; walk = walk->outer)
    if (!walk->copied) {
      // Only appends came before: the walk's children are still the first ones.
      walk->snapshot.assign(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(walk->count));
      // Later changes must not overwrite the snapshot, because the walk goes on by index in the
      // list as first saved.
      walk->copied = true;
    }
}

void SceneObject::removeChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const ObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // The list may hold the last reference; this one keeps the child alive until the function ends.
  ObjectPtr keep = *it;
  // Done while parent_ is still set, so the onLeaveScene hooks can still reach the parent and the
  // world pose.
  if (keep->inScene_) keep->leaveScene();
  keep->parent_ = nullptr;
  keep->placementChanged();
  keepChildrenForWalks();
  // Searched afresh because the leave hooks may have changed the list, which would make the
  // earlier iterator invalid.
  const auto at = std::find(children_.begin(), children_.end(), keep);
  childHooksBelow_.erase(childHooksBelow_.begin() + (at - children_.begin()));
  children_.erase(at);
}

SceneObject* SceneObject::find(const std::string& name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    // A whole branch is searched before the next sibling, so a deep match under the first child
    // comes before a second child of that name.
    if (SceneObject* found = child->find(name)) return found;
  }
  return nullptr;
}

// Each step takes the first child of that name and does not go back: if two children are called
// "a" and only the second has a "b", "a/b" gives null. A trailing slash asks for a child with an
// empty name.
SceneObject* SceneObject::findPath(const std::string& path) const {
  const SceneObject* at = this;
  std::size_t start = 0;
  while (at && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const SceneObject* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name_ == step) {
        next = child.get();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

void SceneObject::setAngle(float radians) {
  angle_ = radians;
  orientation_ = quatFromAngle(radians);
  placementChanged();
}

void SceneObject::setOrientation(const Quat& q) {
  orientation_ = q;
  // World poses are worked out from angle_ alone, so it has to follow the quaternion here.
  angle_ = quatAngle(q);
  placementChanged();
}

void SceneObject::placementChanged() {
  if (poseStale_) return;  // and so is everything below
  poseStale_ = true;
  for (const auto& child : children_) child->placementChanged();
}

Vec3 SceneObject::worldPosition() const { return worldPose().position; }

SceneObject::Pose SceneObject::worldPose() const {
  if (!poseStale_) return worldPose_;
  if (!parent_) {
    worldPose_ = {position_, angle_};
    poseStale_ = false;
    return worldPose_;
  }
  // One walk up the parents gives both: the parent's angle is worked out once, not once per level.
  const Pose base = parent_->worldPose();
  if (ignoreParentOrientation_) {
    worldPose_ = {base.position + position_, angle_};
  } else {
    // The offset turns with the parent, and z is only added. With the parent at (10, 0) turned by
    // half a turn, a child at (2, 0) lands at (8, 0).
    const Vec2 turned = rotate({position_.x, position_.y}, base.angle);
    worldPose_ = {{base.position.x + turned.x, base.position.y + turned.y, base.position.z + position_.z},
                  base.angle + angle_};
  }
  // The parent was brought up to date first, so no up-to-date object lies below a stale one;
  // placementChanged relies on this to stop early.
  poseStale_ = false;
  return worldPose_;
}

float SceneObject::worldAngle() const { return worldPose().angle; }

void SceneObject::setWorldPosition(const Vec3& p) {
  if (!parent_) {
    setPosition(p);
    return;
  }
  const Pose base = parent_->worldPose();
  const Vec3 local = p - base.position;
  if (ignoreParentOrientation_) {
    setPosition(local);
    return;
  }
  // Undoes worldPose: for the target (8, 0) under a parent at (10, 0) turned by half a turn, the
  // difference (-2, 0) turns back to (2, 0).
  const Vec2 back = rotate({local.x, local.y}, -base.angle);
  setPosition({back.x, back.y, local.z});
}

// Angles are not wrapped: a target of -3 under a parent at 3 stores -6.
void SceneObject::setWorldAngle(float radians) {
  if (!parent_ || ignoreParentOrientation_)
    setAngle(radians);
  else
    setAngle(radians - parent_->worldAngle());
}

void SceneObject::setWorldPlacement(float x, float y, float radians) {
  if (!parent_) {
    // Written directly, because the setAngle that follows marks the pose stale for the position as
    // well.
    position_ = {x, y, position_.z};
    setAngle(radians);
    return;
  }
  // The same arithmetic as the two calls, the parent's pose worked out once.
  const Pose base = parent_->worldPose();
  const Vec3 local = Vec3{x, y, base.position.z + position_.z} - base.position;
  if (ignoreParentOrientation_) {
    position_ = local;
    setAngle(radians);
    return;
  }
  const Vec2 back = rotate({local.x, local.y}, -base.angle);
  position_ = {back.x, back.y, local.z};
  setAngle(radians - base.angle);
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
  assert(component && !component->object_);
  component->object_ = this;
  components_.push_back(std::move(component));
  // Taken before the hook runs: onEnterScene may add components and move the vector's storage, but
  // the component itself stays in place.
  Component* added = components_.back().get();
  hooks_ |= added->hooks_;
  addHooksBelow(added->hooks_);
  if (inScene_) {
    // Set before the hook, so an enterScene in progress on this object skips this component
    // instead of entering it twice.
    added->inScene_ = true;
    added->onEnterScene();
  }
  return added;
}

Component* SceneObject::component(const std::string& className) const {
  for (const auto& c : components_)
    if (c->className() == className) return c.get();
  return nullptr;
}

void SceneObject::enterScene() {
  if (inScene_) return;
  inScene_ = true;
  // A copy, since the hooks may change children_. A child added meanwhile is not entered by this
  // loop.
  const std::vector<ObjectPtr> children = children_;
  for (const auto& child : children) child->enterScene();
  // Index loop: a component's onEnterScene may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->inScene_) continue;
    c->inScene_ = true;
    c->onEnterScene();
  }
}

void SceneObject::leaveScene() {
  if (!inScene_) return;
  // A leave hook may drop the last outside reference to this object.
  ObjectPtr keep = shared_from_this();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->inScene_) continue;
    // Cleared before the hook, so a nested leaveScene does not call it a second time.
    c->inScene_ = false;
    c->onLeaveScene();
  }
  const std::vector<ObjectPtr> children = children_;
  for (const auto& child : children) child->leaveScene();
  // Cleared last: a component added by a leave hook in the loop above is entered at once, and the
  // loop then reaches it and makes it leave.
  inScene_ = false;
}

void SceneObject::prepare() {
  // Nothing is loaded lazily yet: shaders and textures resolve when the description is read.
}

}  // namespace engine
