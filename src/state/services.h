#pragma once
// The start-up initialisers of the services that talk to the outside: the cloud copy of the
// saved game and the store. On the desktop neither service is wired yet, so each initialiser
// leaves the game without it (the saved game stays local, the store reports nothing).
// Experiments and adverts start in services/ (initABTesting, init_ads).

#include <string>

namespace state {

void init_cloud();
void init_IAP();

}  // namespace state
