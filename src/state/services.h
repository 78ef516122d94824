#pragma once
// The start-up initialisers of the services that talk to the outside: the store (the cloud copy
// of the saved game has its own, state/cloud.h; experiments and adverts start in services/,
// initABTesting and init_ads). On the desktop the store is not wired yet, so its initialiser
// leaves the game without it (the store reports nothing).

#include <string>

namespace state {

void init_IAP();

}  // namespace state
