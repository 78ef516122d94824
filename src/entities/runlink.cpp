/*
 * The base link's answers: the hero is fixed, while oxygen and button response follow the global
 * game state at the moment of each call.
 */
#include "entities/runlink.h"

#include "entities/herofigure.h"
#include "state/gamestate.h"

namespace entities {

int RunLink::runHero() const { return tobbinHero; }

double RunLink::runOxygen() const {
  static const engine::FieldHandle oxygen("oxygen");
  return state::gamestate().amount(oxygen);
}

bool RunLink::buttonsRespond() const { return state::currentState() == state::GameState::flight; }

const RunLink& unlinkedRun() {
  static const RunLink defaults;
  return defaults;
}

}  // namespace entities
