#include "state/services.h"

namespace state {

void init_IAP() {}

}  // namespace state
