/*
 * Purchase requests end here without a store: no event follows, as NoStore keeps no callbacks.
 */
#include "platform/Store.h"

#include "platform/Log.h"

namespace platform {

void NoStore::buy(const std::string& id) { log("Store: not available, not buying", id); }

void NoStore::restore() { logLine("Store: not available, not restoring"); }

}  // namespace platform
