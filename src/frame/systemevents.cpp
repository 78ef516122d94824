/*
 * Keeps one system callback and passes it event names, either raised directly or translated from
 * platform events.
 */
#include "frame/systemevents.h"

#include "platform/Log.h"

namespace frame {

namespace {
struct Registration {
  std::string name;
  SystemCallback callback;
};
// Created on first use, so registering works even during static initialisation.
Registration& registration() {
  static Registration r;
  return r;
}
}  // namespace

void registerSystemCallback(const std::string& name, SystemCallback callback) {
  // A later registration replaces the earlier one, name and callback together.
  registration() = {name, std::move(callback)};
}

void raiseSystemEvent(const std::string& event) {
  // Calling an empty std::function would throw, hence the test.
  if (registration().callback) registration().callback(event);
}

bool routePlatformEvent(const platform::Event& event) {
  using Kind = platform::Event::Kind;
  switch (event.kind) {
    case Kind::FocusLost:
      raiseSystemEvent("resign_active");
      return false;
    case Kind::FocusGained:
      raiseSystemEvent("become_active");
      return false;
    case Kind::Resized:
      raiseSystemEvent("setup_viewport");
      raiseSystemEvent("screen_resize");
      return false;
    case Kind::Quit:
      raiseSystemEvent("save");
      return false;
    case Kind::System:
      raiseSystemEvent(event.name);
      return true;
    default:
      return false;
  }
}

}  // namespace frame
