#include "state/services.h"

namespace state {

void init_cloud() {}

void init_IAP() {}

}  // namespace state
