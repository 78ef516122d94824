#include "services/adverts.h"

#include <functional>

#include "engine/Engine.h"
#include "platform/Log.h"
#include "services/houseadvert.h"
#include "state/savedgame.h"

namespace services {

namespace {

AdvertService* service = nullptr;
// The interstitial call as game code sees it; init_ads replaces it.
std::function<bool(const std::string&)>& interstitialCall() {
  static std::function<bool(const std::string&)> call;
  return call;
}
std::optional<AdvertShown>& last() {
  static std::optional<AdvertShown> shown;
  return shown;
}

bool direct(const std::string& place) { return advertService().showInterstitial(place); }

}  // namespace

void setAdvertService(AdvertService* s) { service = s; }

AdvertService& advertService() { return service ? *service : houseAdvert(); }

bool showInterstitial(const std::string& place) {
  // A run played back shows no advert: it would not have been part of the recorded run.
  if (state::replayPlaying()) return false;
  if (!interstitialCall()) return direct(place);
  return interstitialCall()(place);
}

void muteAdverts(bool muted) { advertService().setMuted(muted); }

void init_ads() {
  interstitialCall() = [](const std::string& place) {
    if (!state::savedgame().isZero("converted")) return false;
    return direct(place);
  };
}

void showAd(const std::string& place, double interval) {
  // Nor does it move the adverts' clocks of the saved game.
  if (state::replayPlaying()) return;
  frame::CTrackedTable& saved = state::savedgame();
  const std::string key = "lastAdAt_" + place;
  const double now = engine::Engine::instance().platform().secondsSince2000();
  double lastAt = saved.amount(key);
  if (lastAt == 0.0) {
    lastAt = now;
    saved.set(key, now);
  }
  if (now < lastAt + interval) {
    platform::log("Skipped ad on:", place);
    return;
  }
  if (now < saved.amount("lastAdGlobal") + saved.amount("minAdInterval")) {
    platform::log("Skipped ad on (global):", place);
    return;
  }
  platform::log("Show ad on:", place);
  const bool shown = showInterstitial(place);
  saved.set(key, now);
  saved.set("lastAdGlobal", now);
  last() = AdvertShown{place, now, shown};
}

const std::optional<AdvertShown>& lastAdvert() { return last(); }

void resetAdverts() {
  interstitialCall() = nullptr;
  last().reset();
  service = nullptr;
  houseAdvert().reset();
}

}  // namespace services
