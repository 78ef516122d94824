#pragma once
// The online services as the automation dump shows them: the advert pacing and the last advert,
// the house advert on screen, the board screen and the board it shows, the dialog waiting for an
// answer and the web requests under way.

#include <nlohmann/json.hpp>

namespace services {

nlohmann::json servicesDump();

}  // namespace services
