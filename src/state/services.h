#pragma once
// The start-up initialisers of the services that talk to the outside: the store (the cloud copy
// of the saved game has its own, state/cloud.h; experiments and adverts start in services/,
// initABTesting and init_ads); the store's is in state/store.cpp.

#include <string>

namespace state {

// Logs "... init IAPS", fills IAPS with the built-in catalogue and registers with the store.
void init_IAP();

}  // namespace state
