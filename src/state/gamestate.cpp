#include "state/gamestate.h"

namespace state {

frame::CTrackedTable& gamestate() {
  static frame::CTrackedTable record;
  return record;
}

}  // namespace state
