#pragma once
// Builds components by class name and assigns their members by name: what scene descriptions
// and property animations need. Each class registers its members once, at boot:
//
//   registry.add<CGUIButton>("CGUIButton", "CGameComponent")
//       .member("shader", &CGUIButton::shader)
//       .member("size", &CGUIButton::size);
//
// A class names its base so that members registered for the base are found too.

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Value.h"
#include "engine/scene/Component.h"

namespace engine {

struct MemberAccess {
  // False when the value has the wrong type for the member.
  std::function<bool(Component&, const Value&)> set;
  std::function<Value(const Component&)> get;
};

struct ClassInfo {
  std::string name;
  std::string base;
  std::function<std::unique_ptr<Component>()> make;
  std::map<std::string, MemberAccess> members;
};

namespace detail {
bool assignValue(float& out, const Value& v);
bool assignValue(double& out, const Value& v);
bool assignValue(int& out, const Value& v);
bool assignValue(bool& out, const Value& v);
bool assignValue(std::string& out, const Value& v);
bool assignValue(Vec2& out, const Value& v);
bool assignValue(Vec3& out, const Value& v);
bool assignValue(Vec4& out, const Value& v);
bool assignValue(ShaderPtr& out, const Value& v);
bool assignValue(std::shared_ptr<InterpolatorF>& out, const Value& v);
bool assignValue(std::shared_ptr<InterpolatorV>& out, const Value& v);
bool assignValue(std::shared_ptr<InterpolatorV4>& out, const Value& v);
inline Value toValue(float v) { return static_cast<double>(v); }
inline Value toValue(double v) { return v; }
inline Value toValue(int v) { return static_cast<double>(v); }
template <typename T>
Value toValue(const T& v) {
  return Value{v};
}
}  // namespace detail

template <typename T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  template <typename M>
  ClassBuilder& member(const std::string& name, M T::*field) {
    info_.members[name] = MemberAccess{
        [field](Component& c, const Value& v) { return detail::assignValue(static_cast<T&>(c).*field, v); },
        [field](const Component& c) { return detail::toValue(static_cast<const T&>(c).*field); }};
    return *this;
  }

 private:
  ClassInfo& info_;
};

class ComponentRegistry {
 public:
  // Registers a class; registering a name twice replaces the earlier entry.
  template <typename T>
  ClassBuilder<T> add(const std::string& name, const std::string& base = "") {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo& info = classes_[name];
    info.name = name;
    info.base = base;
    info.make = [] {
      std::unique_ptr<Component> made(new T());
      made->hooks_ = hooksOf<T>();
      return made;
    };
    return ClassBuilder<T>(info);
  }
  bool has(const std::string& name) const { return classes_.count(name) != 0; }
  // Constructs a component of that class, or null (and logs) when the class is unknown.
  std::unique_ptr<Component> create(const std::string& name) const;
  // The typed form for code that builds components itself; asserts that the class is registered
  // as a T.
  template <typename T>
  std::unique_ptr<T> make(const std::string& name) const {
    std::unique_ptr<Component> c = create(name);
    assert(c && dynamic_cast<T*>(c.get()));
    return std::unique_ptr<T>(static_cast<T*>(c.release()));
  }
  // Assigns a member by name, searching the class and then its bases. False when no such member
  // exists or the value does not fit it.
  bool set(Component& component, const std::string& member, const Value& value) const;
  // Reads a member by name; nil when there is none.
  Value get(const Component& component, const std::string& member) const;
  bool hasMember(const Component& component, const std::string& member) const;

 private:
  const MemberAccess* find(const std::string& className, const std::string& member) const;
  std::map<std::string, ClassInfo> classes_;
};

}  // namespace engine
