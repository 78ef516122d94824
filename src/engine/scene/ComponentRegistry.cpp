/*
 * Builds components by class name and reads or writes their members by name. Lookups go through
 * find, which starts at the component's className_ and follows the registered base names; the
 * entry it returns holds closures that cast the component to the class that registered the member.
 * On a write, the assignValue overloads decide whether the Value fits the member's type, and a
 * refused value leaves the member as it was.
 */
#include "engine/scene/ComponentRegistry.h"

#include <cmath>
#include <limits>

#include "platform/Log.h"

namespace engine {

namespace detail {

namespace {
template <typename T>
bool takeExact(T& out, const Value& v) {
  if (const T* p = v.as<T>()) {
    out = *p;
    return true;
  }
  return false;
}
}  // namespace

// Numbers from descriptions reach members only when the member's type holds them: a float
// member takes finite numbers within float's range, an int member finite ones within int's.
bool assignValue(float& out, const Value& v) {
  // The range is tested before the cast because converting a double outside float's range is
  // undefined: 1e39 is refused, while 0.1 is accepted and rounded to the nearest float.
  if (const double* d = v.as<double>(); d && std::isfinite(*d) &&
                                                 std::fabs(*d) <= std::numeric_limits<float>::max()) {
    out = static_cast<float>(*d);
    return true;
  }
  return false;
}
bool assignValue(double& out, const Value& v) {
  const double* d = v.as<double>();
  return d && std::isfinite(*d) && takeExact(out, v);
}
bool assignValue(int& out, const Value& v) {
  if (const double* d = v.as<double>(); d && std::isfinite(*d) &&
                                                 *d >= std::numeric_limits<int>::min() &&
                                                 *d <= std::numeric_limits<int>::max()) {
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    out = static_cast<int>(*d);
    return true;
  }
  return false;
}
bool assignValue(bool& out, const Value& v) { return takeExact(out, v); }
bool assignValue(std::string& out, const Value& v) { return takeExact(out, v); }
bool assignValue(Vec2& out, const Value& v) {
  if (const Vec3* p = v.as<Vec3>()) {
    // A Vec3 fits a Vec2 member; its z is dropped.
    out = {p->x, p->y};
    return true;
  }
  return takeExact(out, v);
}
bool assignValue(Vec3& out, const Value& v) {
  if (const Vec2* p = v.as<Vec2>()) {
    // The member keeps its own z: (1, 2, 5) assigned (7, 8) becomes (7, 8, 5).
    out = {p->x, p->y, out.z};
    return true;
  }
  return takeExact(out, v);
}
bool assignValue(Vec4& out, const Value& v) {
  if (const Vec3* p = v.as<Vec3>()) {
    // As for Vec3, the missing part stays: w keeps its value. A Vec2 is not widened to a Vec4 and
    // is refused below.
    out = {p->x, p->y, p->z, out.w};
    return true;
  }
  return takeExact(out, v);
}
bool assignValue(ShaderPtr& out, const Value& v) { return takeExact(out, v); }
// Copying the pointer shares the interpolator: the member and the value then refer to the same
// one.
bool assignValue(std::shared_ptr<InterpolatorF>& out, const Value& v) { return takeExact(out, v); }
bool assignValue(std::shared_ptr<InterpolatorV>& out, const Value& v) { return takeExact(out, v); }
bool assignValue(std::shared_ptr<InterpolatorV4>& out, const Value& v) { return takeExact(out, v); }

}  // namespace detail

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) {
    platform::log("Unknown component class", name);
    return nullptr;
  }
  std::unique_ptr<Component> c = it->second.make();
  // Set after construction, so the constructor still sees an empty name. Member lookup starts from
  // this name; with an empty one, find returns null.
  c->className_ = name;
  return c;
}

const MemberAccess* ComponentRegistry::find(const std::string& className, const std::string& member) const {
  // Bases are followed by name; a guard stops a mistaken cycle of bases.
  std::string at = className;
  // The nearest class wins, so a member registered again in a derived class hides the base's
  // entry. An unregistered base ends the search, and at most 16 classes are looked at.
  for (int depth = 0; depth < 16 && !at.empty(); ++depth) {
    auto it = classes_.find(at);
    if (it == classes_.end()) return nullptr;
    auto m = it->second.members.find(member);
    if (m != it->second.members.end()) return &m->second;
    at = it->second.base;
  }
  return nullptr;
}

bool ComponentRegistry::set(Component& component, const std::string& member, const Value& value) const {
  const MemberAccess* access = find(component.className(), member);
  return access && access->set(component, value);
}

Value ComponentRegistry::get(const Component& component, const std::string& member) const {
  const MemberAccess* access = find(component.className(), member);
  return access ? access->get(component) : Value{};
}

bool ComponentRegistry::hasMember(const Component& component, const std::string& member) const {
  return find(component.className(), member) != nullptr;
}

}  // namespace engine
