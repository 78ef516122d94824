#pragma once
// Interstitial adverts: the service that shows them, the purchase gate init_ads puts in front of
// it, and the pacing of showAd (per place and overall, by the clock in seconds since 2000, kept
// in the saved game). Main thread only, never during a physics callback.

#include <optional>
#include <string>

namespace services {

// Where interstitial adverts come from. The desktop's is the house advert (HouseAdvert).
class AdvertService {
 public:
  virtual ~AdvertService() = default;
  // Asks for an advert at a named place; whether one shows.
  virtual bool showInterstitial(const std::string& place) = 0;
  // While muted (a run is on) no advert shows.
  virtual void setMuted(bool muted) = 0;
};

// The service adverts go to; null returns to the house advert.
void setAdvertService(AdvertService* service);
AdvertService& advertService();

// The interstitial call of all game code: before init_ads straight to the service, afterwards
// through the purchase gate (nothing once `converted` of the saved game is not 0, read at each
// call). Whether an advert shows.
bool showInterstitial(const std::string& place);
// Tells the service that a run starts (true) or ended (false).
void muteAdverts(bool muted);
// Puts the purchase gate in front of the service. Once, in the second start-up stage.
void init_ads();

// Paced advert at place: the first request at a place only starts its clock; later ones show
// once interval seconds have passed since the place's last advert and minAdInterval since the
// last advert anywhere. The times are stored even when the gate holds the advert back.
void showAd(const std::string& place = "default", double interval = 0.0);

// The last advert showAd let through: its place, when (seconds since 2000) and whether the
// service showed it.
struct AdvertShown {
  std::string place;
  double time = 0.0;
  bool shown = false;
};
const std::optional<AdvertShown>& lastAdvert();
// Forgets the gate and the last advert (a new launch in the same process: tests).
void resetAdverts();

}  // namespace services
