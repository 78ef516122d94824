/*
 * Rebuilds a live Box2D world inside a new one in three passes, in this order: world settings,
 * bodies with their fixtures, then joints. A map from source body to copy links the last two
 * passes, because a joint definition needs pointers to bodies of the new world. The source is only
 * read, and the caller owns the result, which shares no bodies, shapes or joints with it. Contacts
 * and the solver's accumulated impulses are not carried over, so the copy's first step finds its
 * contacts anew.
 */
#pragma once
// A bare Box2D world copied from another: every body where it stands with its velocity, mass,
// damping and flags, every fixture with its shape and material, every joint with its settings,
// and the world's own settings. No listeners: stepping it is Box2D's own cost of that world.

#include <map>
#include <memory>

#include <box2d/box2d.h>

namespace bench {

inline std::unique_ptr<b2World> copyWorld(const b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  // Set while the world is still empty: switching sleep off in Box2D wakes the bodies already
  // there.
  to->SetAllowSleeping(from.GetAllowSleeping());
  to->SetWarmStarting(from.GetWarmStarting());
  to->SetContinuousPhysics(from.GetContinuousPhysics());
  to->SetSubStepping(from.GetSubStepping());
  std::map<const b2Body*, b2Body*> bodies;
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    // Box2D puts a new body at the head of its list, so the copy's body list runs in the reverse
    // of the source's order.
    b2Body* copy = to->CreateBody(&def);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();  // CreateFixture clones it
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    // This has to follow the fixtures, since CreateFixture recomputes the mass from density and
    // would overwrite a mass set by hand. GetMassData and SetMassData both take inertia about the
    // body's origin, so the values pass straight across.
    if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
    bodies[b] = copy;
  }
  // Box2D's joint getters are not const; nothing below changes the world.
  for (b2Joint* j = const_cast<b2World&>(from).GetJointList(); j; j = j->GetNext()) {
    // The pass above mapped every body, so at() finds both ends; a missing one would throw rather
    // than give a null body.
    b2Body* a = bodies.at(j->GetBodyA());
    b2Body* b = bodies.at(j->GetBodyB());
    switch (j->GetType()) {
      case e_weldJoint: {
        auto* w = static_cast<b2WeldJoint*>(j);
        // The definitions are filled field by field, not through Initialize, which would derive
        // anchors and reference angle from the present pose and so turn a strained joint's current
        // error into its rest position.
        b2WeldJointDef jd;
        jd.bodyA = a;
        jd.bodyB = b;
        jd.localAnchorA = w->GetLocalAnchorA();
        jd.localAnchorB = w->GetLocalAnchorB();
        jd.referenceAngle = w->GetReferenceAngle();
        jd.stiffness = w->GetStiffness();
        jd.damping = w->GetDamping();
        jd.collideConnected = j->GetCollideConnected();
        to->CreateJoint(&jd);
        break;
      }
      case e_revoluteJoint: {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef jd;
        jd.bodyA = a;
        jd.bodyB = b;
        jd.localAnchorA = r->GetLocalAnchorA();
        jd.localAnchorB = r->GetLocalAnchorB();
        jd.referenceAngle = r->GetReferenceAngle();
        jd.enableLimit = r->IsLimitEnabled();
        jd.lowerAngle = r->GetLowerLimit();
        jd.upperAngle = r->GetUpperLimit();
        jd.enableMotor = r->IsMotorEnabled();
        jd.motorSpeed = r->GetMotorSpeed();
        jd.maxMotorTorque = r->GetMaxMotorTorque();
        jd.collideConnected = j->GetCollideConnected();
        to->CreateJoint(&jd);
        break;
      }
      case e_wheelJoint: {
        auto* w = static_cast<b2WheelJoint*>(j);
        b2WheelJointDef jd;
        jd.bodyA = a;
        jd.bodyB = b;
        jd.localAnchorA = w->GetLocalAnchorA();
        jd.localAnchorB = w->GetLocalAnchorB();
        jd.localAxisA = w->GetLocalAxisA();
        jd.enableLimit = w->IsLimitEnabled();
        jd.lowerTranslation = w->GetLowerLimit();
        jd.upperTranslation = w->GetUpperLimit();
        jd.enableMotor = w->IsMotorEnabled();
        jd.motorSpeed = w->GetMotorSpeed();
        jd.maxMotorTorque = w->GetMaxMotorTorque();
        jd.stiffness = w->GetStiffness();
        jd.damping = w->GetDamping();
        jd.collideConnected = j->GetCollideConnected();
        to->CreateJoint(&jd);
        break;
      }
      default:
        std::abort();  // a kind of joint the game does not make
    }
  }
  return to;
}

}  // namespace bench
