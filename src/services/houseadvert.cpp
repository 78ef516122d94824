/*
 * Presents locked crafts one after another on a full-screen card. showInterstitial chooses the
 * craft, loads its part records, remembers and silences both volumes and sets craft_, whose being
 * non-zero is what makes the card show. From then on draw paints it each frame and, once the delay
 * in world time has passed, lets the button or a key call close, which gives the volumes back and
 * clears craft_. lastCraft_ outlives the card, so the next one goes on from there in the
 * catalogue.
 */
#include "services/houseadvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundEnvironment.h"
#include "entities/vehiclefile.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace services {

namespace {

using engine::Engine;
using frame::Screen;

// The card's layout, GUI units.
constexpr float kTitleY = -470.0f;
constexpr float kTitleScale = 2.0f;
// The gaps below stack from here: the picture ends at 290, the name starts at 330, the price row
// at 460 and the hint at 585. Moving the picture or changing its size moves all that follows.
constexpr float kPictureTop = -330.0f;
constexpr float kPictureSize = 620.0f;
constexpr float kNameGap = 40.0f;
constexpr float kNameScale = 2.2f;
constexpr float kPriceGap = 130.0f;
constexpr float kPriceScale = 1.8f;
constexpr float kIconSize = 90.0f;
constexpr float kHintGap = 125.0f;
constexpr float kHintScale = 1.2f;
constexpr float kCloseSize = 110.0f;
constexpr float kCloseMargin = 24.0f;
constexpr float kTagScale = 1.0f;
const platform::Color kCardColour{0.10f, 0.13f, 0.32f, 1.0f};
const platform::Color kPictureColour{0.80f, 0.80f, 1.0f, 1.0f};  // the game's sky
const platform::Color kGold{1.0f, 0.9f, 0.7f, 1.0f};

// A run on screen, from the peep-hole's closing until its touch-down (which ends it and unmutes
// adverts): the card never covers one.
bool runOnScreen() {
  using state::GameState;
  const GameState s = state::currentState();
  return s == GameState::vehiclesFade || s == GameState::menuFade || s == GameState::flight ||
         s == GameState::paused;
}

bool craftUnlocked(int n) {
  // Without the table every craft counts as locked.
  const frame::TablePtr list = state::savedgame().table("unlockedVehicle");
  return list && list->get(n).truthy();
}

void fill(const engine::GuiRect& r, platform::Color c) {
  engine::Gui& gui = Engine::instance().gui();
  gui.pushColor(c);
  gui.rect(r.x, r.y, r.width, r.height, frame::core::getShader("white"));
  gui.popColor();
}

// Gems take precedence: 5 gems and a price of 3000 give "5 gems", and only without gems are coins
// named. draw picks the ruby or coin icon by the same test, so the two must change together.
std::string priceText(const entities::VehicleInfo& info) {
  char text[64];
  if (info.gems > 0.0)
    std::snprintf(text, sizeof text, "%d gems", static_cast<int>(info.gems));
  else
    std::snprintf(text, sizeof text, "%d coins", static_cast<int>(info.price));
  return text;
}

}  // namespace

HouseAdvert& houseAdvert() {
  static HouseAdvert advert;
  return advert;
}

bool HouseAdvert::showInterstitial(const std::string& place) {
  // All refusals come before the first change of state, so a false result leaves the card, the
  // sound and the turn of crafts as they were.
  if (muted_ || runOnScreen()) {
    platform::log("House advert held back during a run", place);
    return false;
  }
  // Showing again over an open card would store the silenced volumes as the ones to give back, and
  // closing would then leave the sound off.
  if (showing()) {
    platform::log("House advert already showing", place);
    return false;
  }
  // The search starts after the last craft shown and goes round: with 14 crafts, 14 % 14 + 1 leads
  // from 14 to 1. Its final step tries the last craft itself, so a sole locked craft is presented
  // again.
  const int craft = nextCraft(lastCraft_, craftUnlocked);
  if (craft == 0) {
    platform::log("House advert: every craft is unlocked, nothing to show", place);
    return false;
  }
  Engine& engine = Engine::instance();
  // Starts as an empty array and stays so when the file is missing or does not parse; the card
  // then shows with a plain picture background.
  parts_ = nlohmann::json::array();
  const std::string path = entities::vehicleFilePath(entities::supportedVehicle(craft));
  if (const std::optional<std::string> text = engine.platform().files().readFile(path)) {
    try {
      parts_ = entities::readVehicleFile(*text);
    } catch (const nlohmann::json::exception& e) {
      platform::log("House advert: the craft's file does not read", path, e.what());
    }
  }
  // From here showing() is true.
  craft_ = lastCraft_ = craft;
  shownAt_ = engine.worldTime();
  // Both volumes must be read before they are set to 0, as close restores these copies.
  effectVolume_ = engine.sound().effectVolume();
  musicVolume_ = engine.sound().musicVolume();
  engine.sound().setEffectVolume(0.0f);
  engine.sound().setMusicVolume(0.0f);
  platform::log("House advert", place, entities::vehicleInfo(craft).desc);
  return true;
}

bool HouseAdvert::closable() const {
  // The small allowance absorbs rounding in the clock: a card shown at 10.1 may close at
  // 12.0999999999, though the sum asks for 12.1.
  return showing() && Engine::instance().worldTime() >= shownAt_ + kCloseAfterSeconds - 1e-9;
}

bool HouseAdvert::close() {
  // Passes once per card, so the volumes are restored only while the stored copies belong to it; a
  // second call finds craft_ at 0 and does nothing.
  if (!closable()) return false;
  Engine& engine = Engine::instance();
  engine.sound().setEffectVolume(effectVolume_);
  engine.sound().setMusicVolume(musicVolume_);
  platform::log("House advert closed", entities::vehicleInfo(craft_).desc);
  craft_ = 0;
  parts_ = nlohmann::json();
  return true;
}

// GUI y grows downwards, so the margin is added to top but taken from right: a corner at (540,
// -960) puts the button at (406, -936).
engine::GuiRect HouseAdvert::closeButtonRect(float right, float top) {
  return {right - kCloseMargin - kCloseSize, top + kCloseMargin, kCloseSize, kCloseSize};
}

// Unlike close, this does not touch the volumes.
void HouseAdvert::reset() {
  muted_ = false;
  craft_ = lastCraft_ = 0;
  parts_ = nlohmann::json();
}

void HouseAdvert::drawPicture(const engine::GuiRect& box) {
  // The picture only draws: without drawing its parts are not even read.
  if (!engine::Engine::instance().gui().drawing()) return;
  fill(box, kPictureColour);
  if (!parts_.is_array()) return;
  // A part that passed the checks, in the file's units but with y and angle already negated for
  // the GUI; x and y are its centre. Parts are collected first because the scale is known only
  // when the bounds of all of them are.
  struct Part {
    engine::ShaderPtr shader;
    float x, y, w, h, angle;
  };
  std::vector<Part> parts;
  // The bounds start inside out, so the first part sets all four.
  float left = std::numeric_limits<float>::max(), right = -left, top = left, bottom = -left;
  for (const nlohmann::json& r : parts_) {
    // An unusable record is skipped alone, and the rest of the craft is still drawn.
    if (!r.is_object() || !r.contains("shader") || !r["shader"].is_string() || !r.contains("position")) continue;
    const nlohmann::json& at = r["position"];
    // value returns a copy, which the reference keeps alive for this round. A missing size becomes
    // null and ends in the continue below.
    const nlohmann::json& size = r.value("size", nlohmann::json());
    if (!at.is_object() || !at.value("x", nlohmann::json()).is_number() || !at.value("y", nlohmann::json()).is_number())
      continue;
    float w = 0.0f, h = 0.0f;
    // A single number stands for a square.
    if (size.is_number()) {
      w = h = size.get<float>();
    } else if (size.is_object() && size.value("x", nlohmann::json()).is_number() &&
               size.value("y", nlohmann::json()).is_number()) {
      w = size["x"].get<float>();
      h = size["y"].get<float>();
    } else {
      continue;
    }
    engine::ShaderPtr shader = frame::core::getShader(r["shader"].get<std::string>());
    if (!shader) continue;
    const float angle = r.value("rotation", nlohmann::json(0.0)).is_number() ? r["rotation"].get<float>() : 0.0f;
    // World y goes up, GUI y down.
    const Part p{shader, at["x"].get<float>(), -at["y"].get<float>(), w, h, -angle};
    // Half the width and height of the upright box around the turned part, with the angle in
    // radians. A part of 4 by 2 reaches 2 sideways and 1 upwards unturned, and 1 and 2 after a
    // quarter turn. The absolute values make the sign of the angle irrelevant.
    const float reach = 0.5f * (std::abs(std::cos(angle)) * w + std::abs(std::sin(angle)) * h);
    const float rise = 0.5f * (std::abs(std::sin(angle)) * w + std::abs(std::cos(angle)) * h);
    left = std::min(left, p.x - reach);
    right = std::max(right, p.x + reach);
    top = std::min(top, p.y - rise);
    bottom = std::max(bottom, p.y + rise);
    parts.push_back(p);
  }
  if (parts.empty()) return;
  const float margin = 0.1f * box.width;
  // The smaller ratio fits both directions without distortion. A box of 620 leaves 496 inside the
  // margins, so a craft of 8 by 4 gets min(62, 124) = 62. The floor of 1 avoids dividing by zero.
  const float scale = std::min((box.width - 2 * margin) / std::max(right - left, 1.0f),
                               (box.height - 2 * margin) / std::max(bottom - top, 1.0f));
  // Puts the middle of the bounds on the middle of the box: for a box from -310 to 310, bounds 2
  // to 10 at scale 62 give cx = -372, and the edges land on -248 and 248.
  const float cx = box.x + box.width / 2.0f - scale * (left + right) / 2.0f;
  const float cy = box.y + box.height / 2.0f - scale * (top + bottom) / 2.0f;
  engine::Gui& gui = Engine::instance().gui();
  // Drawn in file order, so later parts cover earlier ones.
  for (const Part& p : parts) gui.rectRotated(cx + scale * p.x, cy + scale * p.y, scale * p.w, scale * p.h, p.angle, p.shader);
}

bool HouseAdvert::draw() {
  if (!showing()) return false;
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  const float left = Screen.min.x, top = Screen.min.y, width = Screen.max.x - Screen.min.x;
  fill({left, top, width, Screen.max.y - Screen.min.y}, kCardColour);

  const entities::VehicleInfo& info = entities::vehicleInfo(craft_);
  const engine::FontPtr& font = frame::gameFontNS;
  // Without the font only texts and the price row are missing; the card can still be closed.
  if (font) {
    gui.pushFontScale(font, kTagScale);
    frame::drawString(font, "Ad", left + kCloseMargin, top + kCloseMargin, 0.0f, 0.0f, "left", "top",
                      {1.0f, 1.0f, 1.0f, 0.6f});
    gui.popFontScale();
    gui.pushFontScale(font, kTitleScale);
    frame::drawStringFit(font, "New in the hangar!", left, kTitleY, width, 0.0f, "center", "top", kGold);
    gui.popFontScale();
  }
  const engine::GuiRect picture{-kPictureSize / 2.0f, kPictureTop, kPictureSize, kPictureSize};
  drawPicture(picture);
  const float nameY = kPictureTop + kPictureSize + kNameGap;
  if (font) {
    gui.pushFontScale(font, kNameScale);
    frame::drawStringFit(font, info.desc, left, nameY, width, 0.0f, "center", "top");
    gui.popFontScale();
    gui.pushFontScale(font, kPriceScale);
    const std::string price = priceText(info);
    // Measured at the scale pushed above, so the width matches the drawn text and icon and price
    // are centred together. A text 190 wide makes a row of 300 from -150, with the text starting
    // at -40.
    const float textWidth = font->measure(price, kPriceScale).x;
    const float rowWidth = kIconSize + 20.0f + textWidth;
    const float rowX = -rowWidth / 2.0f, rowY = nameY + kPriceGap;
    gui.rect(rowX, rowY, kIconSize, kIconSize, frame::core::getShader(info.gems > 0.0 ? "ruby" : "coin"));
    frame::drawString(font, price, rowX + kIconSize + 20.0f, rowY, 0.0f, kIconSize, "left", "middle", kGold);
    gui.popFontScale();
    gui.pushFontScale(font, kHintScale);
    frame::drawStringFit(font, "Unlock it on the vehicle screen", left, rowY + kHintGap, width, 0.0f, "center",
                         "top", {1.0f, 1.0f, 1.0f, 0.8f});
    gui.popFontScale();
  }

  const engine::GuiRect closeAt = closeButtonRect(Screen.max.x, top);
  // Before this the button is not even created, so an early click has nothing to hit and the keys
  // are not read.
  if (closable()) {
    fill(closeAt, {1.0f, 1.0f, 1.0f, 0.9f});
    gui.setButtonSkin(nullptr);
    gui.setButtonPressedSkin(nullptr);
    const bool clicked = gui.button(closeAt.x, closeAt.y, closeAt.width, closeAt.height, "") == engine::ButtonState::Clicked;
    if (font) {
      gui.pushFontScale(font, kTitleScale);
      frame::drawString(font, "X", closeAt.x, closeAt.y, closeAt.width, closeAt.height, "center", "middle",
                        kCardColour);
      gui.popFontScale();
    }
    const engine::Input& input = engine.input();
    if (clicked || input.keyPressed("escape") || input.keyPressed("joystick b") || input.keyPressed("joystick a")) {
      frame::keyBlop();
      close();
    }
  } else if (font) {
    // The seconds left until it can be closed.
    const int wait = static_cast<int>(std::ceil(shownAt_ + kCloseAfterSeconds - engine.worldTime()));
    gui.pushFontScale(font, kPriceScale);
    frame::drawString(font, std::to_string(std::max(wait, 1)), closeAt.x, closeAt.y, closeAt.width,
                      closeAt.height, "center", "middle", {1.0f, 1.0f, 1.0f, 0.7f});
    gui.popFontScale();
  }
  return true;
}

}  // namespace services
