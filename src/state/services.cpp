#include "state/services.h"

#include "platform/Log.h"

namespace state {

void init_IAP() {}

void initABTesting(const std::string& urlSetting) {
  // Without a web service there is nothing to fetch; the saved game keeps its parameters.
  platform::log("Experiments: no web service, not requesting", urlSetting);
}

void init_ads() {}

}  // namespace state
