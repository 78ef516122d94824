#pragma once
// The start-up initialisers of the services that talk to the outside: the cloud copy of the
// saved game, the store, experiments and adverts. On the desktop none of these services is
// wired yet, so each initialiser leaves the game without it (the saved game stays local, the
// store reports nothing, no experiment is requested, no advert shows).

#include <string>

namespace state {

void init_cloud();
void init_IAP();
// Requests the experiment document whose address the named setting holds.
void initABTesting(const std::string& urlSetting);
void init_ads();

}  // namespace state
