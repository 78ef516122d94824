#pragma once
// A component's registered members for property animations, reached without keeping the
// component's scene object alive. For actions that the component itself owns: an action that
// kept its own owner alive would hold it forever. Main thread only.

#include <string>

#include "engine/core/Value.h"
#include "frame/action.h"

namespace engine {
class Component;
}

namespace frame {

class MemberProperties : public PropertyTarget {
 public:
  // component must outlive every action that writes through this (it owns them).
  explicit MemberProperties(engine::Component& component) : component_(component) {}
  engine::Value get(const std::string& name) const override;
  bool set(const std::string& name, const engine::Value& value) override;

 private:
  engine::Component& component_;
};

}  // namespace frame
