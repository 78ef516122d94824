/*
 * Passes the physics step's contact notifications to the collider's handler fields, handing each
 * handler the collider itself. Entering and leaving a scene runs the thread owner's hook first,
 * then the engine collider's own.
 */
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

// The fields hold their handler through each call: a handler may replace itself.
void CCollider2D::_onCollisionEnter(const engine::ContactInfo& contact) {
  // Checked on enter only, and compiled out under NDEBUG.
  assert(contact.other && "a contact always names the collider met");
  if (onCollisionEnter) onCollisionEnter(*this, contact);
}

void CCollider2D::_onCollisionLeave(const engine::ContactInfo& contact) {
  if (onCollisionLeave) onCollisionLeave(*this, contact);
}

bool CCollider2D::_preSolve(const engine::ContactInfo& contact) {
  // With no handler set the contact stays enabled; only a handler returning false turns it off.
  return preSolve ? preSolve(*this, contact) : true;
}

void CCollider2D::_postSolve(const engine::ContactInfo& contact) {
  if (postSolve) postSolve(*this, contact);
}

void registerColliderClass(engine::ComponentRegistry& registry) {
  platform::logLine("Registering class CCollider2D");
  registry.add<CCollider2D>("CCollider2D", "Collider2D");
}

}  // namespace frame
