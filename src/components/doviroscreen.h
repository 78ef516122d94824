#pragma once
// The Doviro offer, "unlockdoviro": her portrait and what she is good for, Close back to the
// menu and Unlock, which asks the store for her.

#include "components/gamescreen.h"

namespace engine {
class Font;
}  // namespace engine

namespace frame {

class DoviroOfferScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

  // Where the title is drawn from (GUI x of its left end, its top at -380) and at which scale,
  // in font, with the "removeads" badge or without it, on a screen from screenLeft to
  // screenRight.
  struct Title {
    float x = 0.0f;
    float scale = 1.0f;
  };
  static constexpr const char* titleText = "Play with ladybug Doviro!";
  static Title title(const engine::Font& font, bool badge, float screenLeft, float screenRight);

 private:
  engine::ShaderPtr white_, closeButton_, unlockButton_, portrait_, removeAds_;
};

}  // namespace frame
