#include "frame/collider2d.h"

#include <cassert>

#include "engine/scene/ComponentRegistry.h"
#include "platform/Log.h"

namespace frame {

void CCollider2D::onEnterScene() {
  enterThreads();
  engine::Collider::onEnterScene();
}

void CCollider2D::onLeaveScene() {
  leaveThreads();
  engine::Collider::onLeaveScene();
}

void CCollider2D::_onCollisionEnter(const engine::ContactInfo& contact) {
  assert(contact.other && "a contact always names the collider met");
  if (!onCollisionEnter) return;
  const ContactHandler handler = onCollisionEnter;
  handler(*this, contact);
}

void CCollider2D::_onCollisionLeave(const engine::ContactInfo& contact) {
  if (!onCollisionLeave) return;
  const ContactHandler handler = onCollisionLeave;
  handler(*this, contact);
}

bool CCollider2D::_preSolve(const engine::ContactInfo& contact) {
  // A handler may replace itself while it runs: call a copy.
  if (!preSolve) return true;
  const PreSolveHandler handler = preSolve;
  return handler(*this, contact);
}

void CCollider2D::_postSolve(const engine::ContactInfo& contact) {
  if (!postSolve) return;
  const ContactHandler handler = postSolve;
  handler(*this, contact);
}

void registerColliderClass(engine::ComponentRegistry& registry) {
  platform::logLine("Registering class CCollider2D");
  registry.add<CCollider2D>("CCollider2D", "Collider2D");
}

}  // namespace frame
