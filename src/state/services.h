#pragma once
// The start-up initialisers of the services that talk to the outside: the store, experiments
// and adverts (the cloud copy of the saved game has its own, state/cloud.h). On the desktop
// experiments and adverts are not wired yet, so their initialisers leave the game without them
// (no experiment is requested, no advert shows); the store's is in state/store.cpp.

#include <string>

namespace state {

// Logs "... init IAPS", fills IAPS with the built-in catalogue and registers with the store.
void init_IAP();
// Requests the experiment document whose address the named setting holds.
void initABTesting(const std::string& urlSetting);
void init_ads();

}  // namespace state
