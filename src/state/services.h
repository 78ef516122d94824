#pragma once
// The start-up initialisers of the services that talk to the outside: the cloud copy of the
// saved game, the store, experiments and adverts. On the desktop the cloud, experiments and
// adverts are not wired yet, so their initialisers leave the game without them (the saved game
// stays local, no experiment is requested, no advert shows). The store's is in state/store.cpp.

#include <string>

namespace state {

void init_cloud();
// Logs "... init IAPS", fills IAPS with the built-in catalogue and registers with the store.
void init_IAP();
// Requests the experiment document whose address the named setting holds.
void initABTesting(const std::string& urlSetting);
void init_ads();

}  // namespace state
