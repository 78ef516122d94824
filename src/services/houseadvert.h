#pragma once
// The desktop's advert service: a house advert, a full-screen card inside the game's screen that
// presents a craft the player has not unlocked yet (its picture drawn from its vehicle file, its
// name and its price). Its close button appears after 2 s; while it shows, the game's sound is
// muted and the screens beneath take no input. It never shows while muted (during a run) or
// while a run is on screen, nor when every craft is unlocked. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gui/ButtonTracker.h"
#include "entities/craftcatalogue.h"
#include "services/adverts.h"

namespace services {

class HouseAdvert final : public AdvertService {
 public:
  // Seconds from showing until the card can be closed.
  static constexpr double kCloseAfterSeconds = 2.0;

  bool showInterstitial(const std::string& place) override;
  void setMuted(bool muted) override { muted_ = muted; }
  bool muted() const { return muted_; }

  bool showing() const { return craft_ != 0; }
  // The craft on the card now (1 to 14), 0 when none shows.
  int craft() const { return craft_; }
  // Whether the close button is there (kCloseAfterSeconds after showing).
  bool closable() const;
  // Closes the card and gives the sound back; false (nothing happens) before it is closable or
  // when none shows.
  bool close();

  // The card of one frame over the whole screen, and its close button (also Escape, "joystick b"
  // and "joystick a"). Inside onRenderGUI; true while the card shows.
  bool draw();

  // The close button's place on a screen whose top right corner is (right, top), GUI units.
  static engine::GuiRect closeButtonRect(float right, float top);
  // The craft the next card presents: the first craft not unlocked after `after` in catalogue
  // order, going round; 0 when every craft is unlocked. unlocked(n) tells whether craft n is.
  template <typename Unlocked>
  static int nextCraft(int after, Unlocked unlocked);

  // Forgets the card and the muting (tests).
  void reset();

 private:
  void drawPicture(const engine::GuiRect& box);

  bool muted_ = false;
  int craft_ = 0;
  int lastCraft_ = 0;
  double shownAt_ = 0.0;  // world time
  float effectVolume_ = 1.0f, musicVolume_ = 1.0f;
  nlohmann::json parts_;  // the presented craft's part records
};

template <typename Unlocked>
int HouseAdvert::nextCraft(int after, Unlocked unlocked) {
  for (int step = 1; step <= entities::vehicleCount; ++step) {
    const int n = (after + step - 1) % entities::vehicleCount + 1;
    if (!unlocked(n)) return n;
  }
  return 0;
}

// The desktop's house advert, the default advert service.
HouseAdvert& houseAdvert();

}  // namespace services
