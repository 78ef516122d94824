/*
 * Runs the screen where the player looks through the crafts, unlocks them and starts a run. load
 * fetches the pictures, setUp turns the scene into a showroom, draw shows the panel and handles
 * its input each GUI frame, and shutDown puts the camera and background back. The selector_ ties
 * these together: it exists from setUp to shutDown, holds the camera's earlier position, and says
 * whether a slide between two crafts is under way. The craft on show is read from the saved
 * "selectedVehicle", which a slide changes only when it ends.
 */
#include "components/vehicleselectionscreen.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "components/gascontroller.h"
#include "components/mainmenuscreen.h"
#include "components/menucontroller.h"
#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "entities/craftcatalogue.h"
#include "frame/Screen.h"
#include "frame/action.h"
#include "frame/easing.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/util.h"
#include "services/achievements.h"
#include "state/gamestate.h"
#include "state/controls.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kSlideStep = 4000.0f;
constexpr double kSlideSeconds = 0.6;
constexpr double kSlideSwapAfter = 0.3;
const engine::Vec4 kShowroomTint{0.7f, 0.7f, 0.8f, 1.0f};
// The height the showroom looks at: the crafts stand where a run puts them, on the course's
// ground (its top at about -810), and rise 300 to 700 above it, so the camera and the
// background are centred on that band rather than on the world's origin.
constexpr float kShowroomY = -560.0f;

constexpr float kSwipeMin = 50.0f;
constexpr float kSwipeMargin = 200.0f;

constexpr float kTopBandHeight = 190.0f;
constexpr float kBottomBandHeight = 200.0f;
constexpr float kBandAlpha = 0.5f;
constexpr float kEdgeGap = 16.0f;
constexpr float kTextBoxX = -400.0f;
constexpr float kTextBoxWidth = 800.0f;
constexpr float kTitleBelowTop = 250.0f;
constexpr float kTitleScale = 1.6f;
constexpr float kNameY = 250.0f;
constexpr float kNameScale = 1.8f;

constexpr float kArrowY = -100.0f;
constexpr float kArrowReach = 550.0f;
constexpr float kHintWidth = 102.0f;
constexpr float kHintHeight = 112.0f;
constexpr float kLeftHintX = -450.0f;
constexpr float kRightHintX = 340.0f;

// The name and the bars' labels stand over the showroom's sky: outlined, they read on it.
constexpr float kWorldTextOutline = 3.0f;
constexpr float kNameGap = 24.0f;  // least room between the name and the bars' labels

constexpr const char* kBarLabels[] = {"Weight", "Fuel efficiency", "Strength"};
constexpr float kBarLabelScale = 1.2f;
constexpr float kBarInsetX = 12.0f;
constexpr float kFirstBarAboveBottom = 505.0f;
constexpr float kBarStep = 95.0f;
constexpr float kBarBelowLabel = 50.0f;
constexpr float kFillInsetX = 8.0f;
constexpr float kFillInsetY = 12.0f;
constexpr float kFillWidth = 248.0f;
constexpr float kFillHeight = 26.0f;
constexpr float kFrameWidth = 264.0f;
constexpr float kFrameHeight = 44.0f;
const platform::Color kBarFill{0.1f, 0.7f, 0.1f, 0.8f};

constexpr float kTutorialX = -210.6f;
constexpr float kTutorialWidth = textButtonWidth;
constexpr float kTutorialImageAboveBottom = 150.0f;
constexpr float kTutorialImageHeight = 109.5f;
constexpr float kTutorialButtonAboveBottom = 170.0f;
constexpr float kTutorialButtonHeight = textButtonHeight;
constexpr float kTutorialScale = 1.8f;
constexpr float kPlayFromRight = 216.0f;
constexpr float kPlayAboveBottom = 200.0f;
constexpr float kPlaySide = 200.0f;

constexpr float kPriceAboveBottom = 146.0f;
constexpr float kTwoPricesAboveBottom = 186.0f;
constexpr float kPriceStep = 80.0f;
constexpr float kPriceScale = 1.8f;
constexpr float kPriceIconSide = 64.0f;
constexpr float kPriceIconDrop = 14.0f;
constexpr float kPriceIconRoom = 80.0f;
constexpr float kUnlockFromRight = 332.0f;
constexpr float kUnlockAboveBottom = 147.0f;
constexpr float kUnlockWidth = 300.0f;
constexpr float kUnlockHeight = 90.0f;
constexpr float kBackSide = 200.0f;

// The craft on show; a saved index that names no craft shows the first.
int selectedIndex() {
  const int index = static_cast<int>(state::savedgame().amount("selectedVehicle"));
  return entities::isVehicleIndex(index) ? index : 1;
}

bool isOwned(int index) {
  // A save without the table counts as owning nothing; unlock makes the table when it is first
  // needed.
  const TablePtr owned = state::savedgame().get("unlockedVehicle").table();
  return owned && owned->get(index).truthy();
}

// A button without skin or label over area.
bool invisibleButton(float x, float y, float width, float height) {
  engine::Gui& gui = Engine::instance().gui();
  gui.setButtonSkin(nullptr);
  gui.setButtonPressedSkin(nullptr);
  return isClick(gui.button(x, y, width, height, ""));
}

bool skinButton(const engine::ShaderPtr& skin, float x, float y, float width, float height,
                engine::Focus focus = engine::Focus::Normal) {
  engine::Gui& gui = Engine::instance().gui();
  // White keeps a colour the caller may have pushed from tinting the skin.
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.setButtonSkin(skin);
  gui.setButtonPressedSkin(nullptr);
  const bool clicked = isClick(gui.button(x, y, width, height, "", focus));
  gui.popColor();
  return clicked;
}

}  // namespace

VehicleSelectionScreen::Swipe VehicleSelectionScreen::swipeOf(engine::Vec2 movement) {
  // Mostly sideways drags count, and a drag to the left brings the next craft. A movement of (-80,
  // 10) gives Next, (-80, 50) gives None because of its height, and (-50, 0) gives None because it
  // has to exceed 50.
  if (std::fabs(movement.y) >= kSwipeMin) return Swipe::None;
  if (movement.x < -kSwipeMin) return Swipe::Next;
  if (movement.x > kSwipeMin) return Swipe::Previous;
  return Swipe::None;
}

std::optional<std::string> VehicleSelectionScreen::unlockAchievementKey(const std::string& desc) {
  static const std::pair<const char*, const char*> kUnlocks[] = {
      {"Spider", "ACH_UNLOCK_THE_SPIDER"}, {"Pogo Flyer", "ACH_UNLOCK_THE_PONGO"},
      {"Zerero Vurar", "ACH_UNLOCK_THE_TROJAN_HORSE"}, {"Apollo", "ACH_UNLOCK_APOLLO"},
      {"Limo", "ACH_UNLOCK_THE_LIMO"}};
  // The match is on the craft's exact description, so a craft renamed in the catalogue must be
  // renamed here too, or unlocking it no longer reports its achievement.
  for (const auto& [name, key] : kUnlocks)
    if (desc == name) return key;
  return std::nullopt;
}

namespace {

// The camera depth and the background side of craft index on this screen.
double selectionDepth(int index) {
  // The depth depends on the screen's proportions as well as on the craft, so it is worked out
  // when needed rather than stored with the craft.
  return entities::cameraDepth(entities::vehicleInfo(index).selectionCameraDistance(), Screen.widthOverHeight());
}

double selectionBackground(int index) {
  return entities::backgroundSide(entities::vehicleInfo(index).selectionCameraDistance(), Screen.widthOverHeight());
}

}  // namespace

VehicleSelectionScreen::~VehicleSelectionScreen() = default;

void VehicleSelectionScreen::load() {
  arrowSize_ = menuLayout(Screen.square()).arrowSize;
  white_ = texture("white");
  longButton_ = texture("long_button");
  back_ = texture("drawingb_icon");
  play_ = texture("button_play");
  unlock_ = texture("redbuttonunlock");
  indicator_ = texture("indicator");
  coin_ = texture("coin");
  gem_ = texture("ruby");
  left_ = texture("button_left_01");
  right_ = texture("button_right_01");
  // The shoulder keys' hints show only while a game controller is connected.
  if (controllerConnected()) {
    lb_ = texture("xboxLB");
    rb_ = texture("xboxRB");
  }
}

void VehicleSelectionScreen::setUp() {
  const int index = selectedIndex();
  const engine::ObjectPtr& camera = game().camera;
  const engine::ObjectPtr& backgroundObject = game().backgroundObject;
  // The camera's position has to be taken before the showroom moves it, because shutDown puts the
  // camera back there. From here on the screen counts as set up.
  selector_ = Selector{Selector::State::idle, camera ? camera->position() : engine::Vec3{}};
  const auto depth = static_cast<float>(selectionDepth(index));
  const auto side = static_cast<float>(selectionBackground(index));
  if (camera) camera->setPosition({0.0f, kShowroomY, depth});
  if (backgroundObject) {
    backgroundObject->setPosition({0.0f, kShowroomY, 0.0f});
    if (auto* sprite = backgroundObject->get<engine::Sprite>()) {
      sprite->color = kShowroomTint;
      sprite->size = {side, side};
    }
  }
  game().editorVehicleDoLoad(entities::supportedVehicle(index));
  // Follows the load because the rider is removed from the craft just made; scrollTo does the same
  // after its own load.
  takeOutRider();
  // Without gravity the craft on show is not pulled down.
  Engine::instance().physics().setGravity({0.0f, 0.0f});
}

void VehicleSelectionScreen::shutDown() {
  // Makes a second call, or a call without setUp, harmless: there is no saved camera position to
  // return to.
  if (!selector_) return;
  // The slides go first, or one still running would move the camera and background away again
  // after they are put back.
  slides_.clear();
  const engine::ObjectPtr& camera = game().camera;
  const engine::ObjectPtr& backgroundObject = game().backgroundObject;
  if (camera) camera->setPosition(selector_->original_cam_pos);
  if (backgroundObject) {
    backgroundObject->setPosition({0.0f, 0.0f, 0.0f});
    if (auto* sprite = backgroundObject->get<engine::Sprite>()) sprite->color = {1.0f, 1.0f, 1.0f, 1.0f};
  }
  game().deleteVehicle();
  // A scrollTo task that is still asleep finds the selector gone when it wakes, and stops.
  selector_.reset();
}

void VehicleSelectionScreen::takeOutRider() {
  CMenuController& owner = game();
  if (owner.tobbin && owner.tobbin->so) owner.removeGadget(owner.tobbin->so.get());
}

void VehicleSelectionScreen::scrollTo(int target) {
  assert(entities::isVehicleIndex(target));
  const int current = selectedIndex();
  // Nothing to do for the craft already on show, and no slide without a showroom.
  if (target == current || !selector_) return;
  // Set before the task has run at all: from the next drawPanel on, the arrows and buttons are
  // gone, so no second slide can be started from the panel.
  selector_->state = Selector::State::transition;
  const engine::ObjectPtr camera = game().camera;
  const engine::ObjectPtr backgroundObject = game().backgroundObject;
  const engine::Vec3 p = camera ? camera->position() : engine::Vec3{};
  const engine::Vec3 b = backgroundObject ? backgroundObject->position() : engine::Vec3{};
  game().run(
      [this, camera, backgroundObject, target, current, p, b] {
        Engine& engine = Engine::instance();
        const float s = target > current ? 1.0f : -1.0f;
        // The showroom moves along x instead of returning to the middle. From craft 2 to craft 3
        // with the camera at 0 it goes to 4000, and back to craft 2 from there it returns to 0.
        const float x = p.x + kSlideStep * s;
        const auto depth = static_cast<float>(selectionDepth(target));
        const auto side = static_cast<float>(selectionBackground(target));
        engine.physics().setEnabled(true);
        // Drops the actions of the previous slide, so that they do not compete with the new ones
        // for the same objects.
        slides_.clear();
        if (camera)
          slides_.push_back(
              std::make_unique<CMoveAction>(camera, engine::Vec3{x, p.y, depth}, kSlideSeconds, EASING_OUT));
        if (backgroundObject) {
          if (auto* sprite = backgroundObject->get<engine::Sprite>())
            slides_.push_back(std::make_unique<CSizeAction2>(componentTarget(sprite), engine::Vec2{side, side},
                                                                    kSlideSeconds, EASING_OUT));
          // The background travels the same distance in the same time and with the same easing as
          // the camera, so it stays behind the view while its size changes to suit the new craft.
          slides_.push_back(std::make_unique<CMoveAction>(
              backgroundObject, engine::Vec3{b.x + kSlideStep * s, b.y, 0.0f}, kSlideSeconds, EASING_OUT));
        }
        for (const std::unique_ptr<CAction>& slide : slides_) slide->start();

        sleep(kSlideSwapAfter);
        // The screen may have been shut down during the sleep; loading a craft now would leave it
        // in a scene that has been cleared.
        if (!selector_) return;
        // The next craft appears where the camera is heading while the view still moves.
        game().deleteVehicle();
        game().editorVehicleDoLoad(entities::supportedVehicle(target), engine::Vec2{x, 0.0f});
        // Physics was on from the start of the slide and goes off again here, so the new craft
        // stands still on show.
        engine.physics().setEnabled(false);
        takeOutRider();

        // The rest of the slide, 0.3 s, so that the panel comes back when the view has come to
        // rest.
        sleep(kSlideSeconds - kSlideSwapAfter);
        if (!selector_) return;
        // Saved last, so leaving the screen in the middle of a slide keeps the earlier choice. It
        // has to precede the idle state, which lets drawPanel show the craft by this index.
        state::savedgame().set("selectedVehicle", target);
        selector_->state = Selector::State::idle;
      },
      0.0, "scrollToVehicle");
}

void VehicleSelectionScreen::unlock() {
  const int index = selectedIndex();
  const entities::VehicleInfo& info = entities::vehicleInfo(index);
  CTrackedTable& saved = state::savedgame();
  // Both amounts are checked before either is taken, so a failed purchase costs nothing. When both
  // fall short, the player is told about the coins first. The gem price is paid from the saved
  // "continues".
  if (saved.amount("totalCoins") < info.price) {
    game().pushState(state::GameState::noCoins);
    return;
  }
  if (saved.amount("continues") < info.gems) {
    game().pushState(state::GameState::noGems);
    return;
  }
  TablePtr owned = saved.get("unlockedVehicle").table();
  if (!owned) {
    owned = newTable();
    saved.set("unlockedVehicle", owned);
  }
  owned->set(index, true);
  saved.set("totalCoins", saved.amount("totalCoins") - info.price);
  saved.set("continues", saved.amount("continues") - info.gems);
  // Crafts outside the table in unlockAchievementKey are unlocked without reporting an
  // achievement.
  if (const std::optional<std::string> key = unlockAchievementKey(info.desc))
    services::updateAch(services::achievementId(*key), 100.0, true);
  // Comes after the ownership and both payments, so that one save holds them together.
  state::save();
}

void VehicleSelectionScreen::draw() {
  engine::Gui& gui = Engine::instance().gui();
  const float left = static_cast<float>(Screen.min.x);
  const float width = static_cast<float>(Screen.max.x - Screen.min.x);
  // The bands are drawn first, since the counters and the panel's buttons lie on top of them.
  gui.pushColor(0.0f, 0.0f, 0.0f, kBandAlpha);
  gui.rect(left, static_cast<float>(Screen.min.y), width, kTopBandHeight, white_);
  gui.rect(left, static_cast<float>(Screen.max.y) - kBottomBandHeight, width, kBottomBandHeight, white_);
  gui.popColor();

  game().drawGems(static_cast<float>(Screen.min.y) + kEdgeGap);
  game().drawCoins();

  drawPanel();
}

VehicleSelectionScreen::Swipe VehicleSelectionScreen::frameSwipe() {
  Engine& engine = Engine::instance();
  // Touches are divided by this scale to bring them to screen units, in which swipeOf has its
  // threshold. At a scale of 2 a drag of 120 becomes 60 and counts; one of 90 becomes 45 and does
  // not.
  const float scale = engine.gui().space().touchToScreenScale;
  const auto right = static_cast<float>(Screen.width) + kSwipeMargin;
  const auto bottom = static_cast<float>(Screen.height) + kSwipeMargin;
  Swipe swipe = Swipe::None;
  for (const engine::Touch& touch : engine.input().touches()) {
    if (!touch.ended) continue;
    const engine::Vec2 at{touch.position.x / scale, touch.position.y / scale};
    // Drags that end more than 200 units outside the screen are ignored.
    if (at.x < -kSwipeMargin || at.y < -kSwipeMargin || at.x > right || at.y > bottom) continue;
    const engine::Vec2 moved{(touch.position.x - touch.start.x) / scale, (touch.position.y - touch.start.y) / scale};
    const Swipe found = swipeOf(moved);
    // With several touches ending in one frame, the last one that is a swipe decides.
    if (found != Swipe::None) swipe = found;
  }
  return swipe;
}

bool VehicleSelectionScreen::previousCraftAsked(int selected, float wobble, Swipe swipe) {
  // The first craft has no arrow, and the swipe and the shoulder key are ignored there as well, so
  // the index cannot fall below 1.
  if (selected <= 1) return false;
  engine::Gui& gui = Engine::instance().gui();
  const float x0 = -kArrowReach + wobble;
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x0 + arrowSize_ / 2.0f, kArrowY, arrowSize_ / 2.0f, arrowSize_, left_);
  if (Engine::instance().input().controllerCount() > 0)
    gui.rect(kLeftHintX, kArrowY, kHintWidth, kHintHeight, lb_);
  // The press area is much larger than the arrow. With an arrow size of 200 and no wobble the
  // picture covers x -450 to -350 and y -100 to 100, while the area covers x -750 to -350 and y
  // -200 to 200.
  const bool tapped = invisibleButton(x0 - arrowSize_, kArrowY - arrowSize_ / 2.0f, 2.0f * arrowSize_, 2.0f * arrowSize_);
  gui.popColor();
  return tapped || swipe == Swipe::Previous || keyPressed("joystick l1");
}

bool VehicleSelectionScreen::nextCraftAsked(int selected, float wobble, Swipe swipe) {
  // Indices start at 1, so the count is also the last craft's index.
  if (selected >= entities::vehicleCount) return false;
  engine::Gui& gui = Engine::instance().gui();
  const float x1 = kArrowReach - arrowSize_ - wobble;
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x1, kArrowY, arrowSize_ / 2.0f, arrowSize_, right_);
  if (Engine::instance().input().controllerCount() > 0)
    gui.rect(kRightHintX, kArrowY, kHintWidth, kHintHeight, rb_);
  // Begins at the arrow's left edge and reaches outwards: with an arrow size of 200 and no wobble,
  // the picture ends at x 450 and the area at x 950.
  const bool tapped = invisibleButton(x1, kArrowY - arrowSize_ / 2.0f, 3.0f * arrowSize_, 2.0f * arrowSize_);
  gui.popColor();
  return tapped || swipe == Swipe::Next || keyPressed("joystick r1");
}

engine::GuiRect VehicleSelectionScreen::craftBarsArea(const engine::Font& font, float screenLeft, float screenBottom) {
  float right = screenLeft + kBarInsetX + kFrameWidth;
  // The labels start at a different inset from the frames and depend on the font, so whichever
  // reaches furthest right sets the edge.
  for (const char* label : kBarLabels)
    right = std::max(right, screenLeft + kEdgeGap + font.measure(label, kBarLabelScale).x);
  const float top = screenBottom - kFirstBarAboveBottom;
  // Three bars lie two steps apart, and the last adds its label's room and its frame: 190 + 50 +
  // 44 = 284. The area thus ends 221 above the screen's bottom, clear of the bottom band's 200.
  const float bottom = top + 2.0f * kBarStep + kBarBelowLabel + kFrameHeight;
  return {screenLeft + kBarInsetX, top, right - (screenLeft + kBarInsetX), bottom - top};
}

VehicleSelectionScreen::CraftName VehicleSelectionScreen::craftName(const engine::Font& font, const std::string& desc,
                                                      float screenLeft, float screenBottom) {
  // Centred in its box at its own size, unless it would run into the bars beside it: then it is
  // drawn smaller, still centred, to stay clear of them.
  float scale = kNameScale;
  const engine::GuiRect bars = craftBarsArea(font, screenLeft, screenBottom);
  const float nameBottom = kNameY + font.lineHeight() * kNameScale;
  // The name shrinks only when it shares some height with the bars; the test uses its full size,
  // before any shrinking.
  if (nameBottom > bars.y && kNameY < bars.y + bars.height) {
    // The box is centred on x 0. If the bars end at -300, the gap of 24 leaves 276 on the left,
    // and since a centred name needs the same on both sides it may be 552 wide.
    const float halfRoom = kTextBoxX + kTextBoxWidth / 2.0f - (bars.x + bars.width + kNameGap);
    scale = scaleToFit(font, desc, kNameScale, 2.0f * halfRoom);
  }
  const float width = font.measure(desc, scale).x;
  // A smaller name keeps its letters' middle where they were.
  return {kTextBoxX + (kTextBoxWidth - width) / 2.0f, kNameY + font.capitalsMiddle() * (kNameScale - scale), scale};
}

void VehicleSelectionScreen::drawCraftBars(int index) {
  const entities::VehicleInfo& info = entities::vehicleInfo(index);
  engine::Gui& gui = Engine::instance().gui();
  // In the order of kBarLabels, since the loop below uses one index for both.
  const double values[] = {info.weight, info.fuel, info.strength};
  const float left = static_cast<float>(Screen.min.x);
  float y = static_cast<float>(Screen.max.y) - kFirstBarAboveBottom;
  for (std::size_t i = 0; i < std::size(kBarLabels); ++i) {
    if (gameFontNS) {
      gui.pushFontScale(gameFontNS, kBarLabelScale);
      {
        const engine::TextOutlineScope outlined(gui, {colors::OUTLINE, kWorldTextOutline});
        drawString(gameFontNS, kBarLabels[i], left + kEdgeGap, y);
      }
      gui.popFontScale();
    }
    const float barX = left + kBarInsetX;
    const float barY = y + kBarBelowLabel;
    gui.pushColor(kBarFill);
    // The values act as fractions of the full bar: 0.5 gives 124 of 248, and 1 fills the frame's
    // 264 less 8 on either side.
    gui.rect(barX + kFillInsetX, barY + kFillInsetY, kFillWidth * static_cast<float>(values[i]), kFillHeight, white_);
    gui.popColor();
    // Drawn after the fill, so the frame's picture lies over it.
    gui.rect(barX, barY, kFrameWidth, kFrameHeight, indicator_);
    y += kBarStep;
  }
}

void VehicleSelectionScreen::drawPrices(int index) {
  const entities::VehicleInfo& info = entities::vehicleInfo(index);
  engine::Gui& gui = Engine::instance().gui();
  const float bottom = static_cast<float>(Screen.max.y);
  // Two prices start 186 and 106 above the bottom; a single one starts at 146, halfway between.
  float y = bottom - (info.gems > 0.0 && info.price > 0.0 ? kTwoPricesAboveBottom : kPriceAboveBottom);
  // Each price is centred on x 0 together with its icon.
  const auto priceLine = [&](double amount, const engine::ShaderPtr& icon) {
    const std::string text = counterText(amount);
    // Half the width of text and icon together. A text 120 wide gives 100: the text runs from -100
    // to 20 and the icon from 36 to 100, with 16 left between them.
    const float h = gameFontNS ? (gameFontNS->measure(text, kPriceScale).x + kPriceIconRoom) / 2.0f
                               : kPriceIconRoom / 2.0f;
    if (gameFontNS) {
      gui.pushFontScale(gameFontNS, kPriceScale);
      drawString(gameFontNS, text, -h, y);
      gui.popFontScale();
    }
    gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
    gui.rect(h - kPriceIconSide, y + kPriceIconDrop, kPriceIconSide, kPriceIconSide, icon);
    gui.popColor();
    // Moves the shared y, so a second price lands below the first.
    y += kPriceStep;
  };
  if (info.price > 0.0) priceLine(info.price, coin_);
  if (info.gems > 0.0) priceLine(info.gems, gem_);
}

void VehicleSelectionScreen::drawPanel() {
  Engine& engine = Engine::instance();
  if (gameFontNS) {
    engine.gui().pushFontScale(gameFontNS, kTitleScale);
    {
      const engine::TextOutlineScope outlined(engine.gui(), {colors::OUTLINE, kWorldTextOutline});
      drawString(gameFontNS, "Choose your flying machine!", kTextBoxX,
                 static_cast<float>(Screen.min.y) + kTitleBelowTop, kTextBoxWidth, 0.0f, "center");
    }
    engine.gui().popFontScale();
  }
  // During a slide only the title shows, because the saved index still names the craft that is
  // leaving.
  if (!selector_ || selector_->state != Selector::State::idle) return;

  // While the peep-hole closes the screen stays as it was, but nothing on it answers: the run
  // starts with the craft that was on show.
  const bool answers = state::currentState() == state::GameState::chooseVehicle;
  const int index = selectedIndex();
  // Swings between -2 and 2, one and a half times a second; the arrows and the play and unlock
  // buttons share it.
  const auto wobble = static_cast<float>(2.0 * std::sin(3.0 * std::numbers::pi * engine.worldTime()));
  const Swipe swipe = answers ? frameSwipe() : Swipe::None;

  // The call stands before answers because it also draws the arrow. With the order reversed, the
  // arrow would vanish while the screen closes. The same holds for the other buttons below.
  if (previousCraftAsked(index, wobble, swipe) && answers) {
    keyBlop();
    scrollTo(index - 1);
    // The slide has begun, so the rest of the panel is skipped from this frame on.
    return;
  }
  if (nextCraftAsked(index, wobble, swipe) && answers) {
    keyBlop();
    scrollTo(index + 1);
    return;
  }

  const entities::VehicleInfo& info = entities::vehicleInfo(index);
  if (gameFontNS) {
    const CraftName name = craftName(*gameFontNS, info.desc, static_cast<float>(Screen.min.x),
                                     static_cast<float>(Screen.max.y));
    engine.gui().pushFontScale(gameFontNS, name.scale);
    {
      const engine::TextOutlineScope outlined(engine.gui(), {colors::OUTLINE, kWorldTextOutline});
      drawString(gameFontNS, info.desc, name.x, name.y);
    }
    engine.gui().popFontScale();
  }
  drawCraftBars(index);

  const float bottom = static_cast<float>(Screen.max.y);
  const float right = static_cast<float>(Screen.max.x);
  const CTrackedTable& saved = state::savedgame();
  // Offered with the first craft only, once a game has been played and while there is gas for a
  // run.
  if (CMenuController::getGas() > 0.0 && saved.amount("gamesPlayed") > 0.0 && index == 1) {
    const bool tutorial =
        drawTextButton("Tutorial", {kTutorialX, bottom - kTutorialImageAboveBottom, kTutorialWidth, kTutorialImageHeight},
                   {kTutorialX, bottom - kTutorialButtonAboveBottom, kTutorialWidth, kTutorialButtonHeight},
                   kTutorialScale, longButton_);
    if (tutorial && answers) {
      keyBlop();
      // The run starts through the same call as the play button's; the difference is this saved
      // value, put to 0 beforehand.
      state::savedgame().set("tutorPlayed", 0);
      game().startGame(true);
      return;
    }
  }

  if (isOwned(index)) {
    // Without gas the test stops here, and the play button is neither drawn nor pressed.
    if (CMenuController::getGas() > 0.0 &&
        skinButton(play_, right - kPlayFromRight - wobble / 2.0f, bottom - kPlayAboveBottom - wobble / 2.0f,
                   kPlaySide + wobble, kPlaySide + wobble, engine::Focus::Main) &&
        answers) {
      keyBlop();
      game().startGame(true);
      return;
    }
  } else {
    drawPrices(index);
    // The unlock button pulses twice as far as the play button, between 296 and 304 wide.
    const float w2 = 2.0f * wobble;
    if (skinButton(unlock_, right - kUnlockFromRight - w2 / 2.0f, bottom - kUnlockAboveBottom - w2 / 2.0f,
                   kUnlockWidth + w2, kUnlockHeight + w2) &&
        answers) {
      keyBlop();
      unlock();
      return;
    }
  }

  // The button comes first in the chain, so it is drawn even in a frame where the pad or a key
  // asks to go back.
  const bool back = skinButton(back_, static_cast<float>(Screen.min.x) + kEdgeGap, bottom - kBackSide, kBackSide,
                               kBackSide) ||
                    state::controlPadPressed(state::Control::Pause) || state::controlPressed(state::Control::Back);
  if (back && answers) {
    keyBlop();
    // The showroom is cleared before the menu is set up, so that the menu does not start with the
    // showroom's camera, background tint and craft.
    shutDown();
    game().resetGameToMenu();
  }
}

nlohmann::json VehicleSelectionScreen::selectorDump() const {
  // Null tells that the screen is not set up.
  if (!selector_) return nullptr;
  const engine::Vec3 at = selector_->original_cam_pos;
  return {{"state", selector_->state == Selector::State::transition ? "transition" : "idle"},
          {"original_cam_pos", {at.x, at.y, at.z}}};
}

}  // namespace frame
