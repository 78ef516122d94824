#pragma once
// The start-up initialisers of the services that talk to the outside: the store, experiments
// and adverts (the cloud copy of the saved game has its own, state/cloud.h). On the desktop none
// of these services is wired yet, so each initialiser leaves the game without it (the store
// reports nothing, no experiment is requested, no advert shows).

#include <string>

namespace state {

void init_IAP();
// Requests the experiment document whose address the named setting holds.
void initABTesting(const std::string& urlSetting);
void init_ads();

}  // namespace state
