#include "state/gamestate.h"

namespace state {

frame::CTrackedTable& gamestate() {
  static frame::CTrackedTable record;
  return record;
}

std::string currentState() { return gamestate().get("state").text(); }

void setState(const std::string& name) { gamestate().set("state", name); }

}  // namespace state
