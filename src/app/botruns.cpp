#include "app/botruns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "components/menucontroller.h"
#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "frame/Screen.h"
#include "app/bot.h"
#include "frame/table.h"
#include "platform/Log.h"
#include "services/houseadvert.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using state::GameState;

namespace {

// Where the buttons a player presses stand (GUI units), as the screens draw them. Main menu: the
// play button, centred, its top 350 down (50 on a square screen) but never lower than
// 128 + 311.4 above the bottom edge.
constexpr float menuPlayTop = 350.0f;
constexpr float menuPlaySquareTop = 50.0f;
constexpr float menuPlayBottomGap = 128.0f;
constexpr float menuPlayLift = 311.4f;
constexpr float menuPlayHeight = 309.6f;
// Vehicle selection: the play button's centre this far in from the bottom-right corner.
constexpr float selectionPlayFromRight = 116.0f;
constexpr float selectionPlayFromBottom = 100.0f;
// The controller keys that mirror the pause button, the end-run button of the pause screen and
// the game-over panel's restart button.
constexpr const char* pauseKey = "joystick menu 1";
constexpr const char* endRunKey = "joystick b";
constexpr const char* restartKey = "joystick a";
// A screen is pressed once it has been up this long (its fade or slide is over), and pressed
// again this often while it stays.
constexpr double settleSeconds = 1.0;
constexpr double pressAgainSeconds = 2.0;
constexpr double advertTapAgainSeconds = 0.5;
// A hero this close to a wall's middle (world units) met the wall.
constexpr double wallReach = 140.0 + 100.0;

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

void push(const platform::Event& e) { engine::Engine::instance().platform().pushEvent(e); }

}  // namespace

std::string botRunLine(const BotRunRecord& r) {
  return "Bot run\t" + std::to_string(r.run) + "\tcraft\t" + std::to_string(r.craft) + "\tseed\t" +
         std::to_string(r.seed) + "\tscore\t" + std::to_string(r.score) + "\tseconds\t" + fixed(r.seconds, 2) +
         "\tmaxDistance\t" + fixed(r.maxDistance, 0) + "\tcause\t" + r.cause;
}

BotRuns::BotRuns(Bot& bot, const BotRunPlan& plan)
    : bot_(bot), runs_(std::max(plan.runs, 1)), craft_(plan.craft), seed_(plan.seed) {}

void BotRuns::pressKey(const std::string& name) {
  platform::Event e;
  e.kind = platform::Event::Kind::KeyDown;
  e.name = name;
  push(e);
  keyUp_ = name;
  lastPress_ = engine::Engine::instance().worldTime();
}

void BotRuns::tap(float x, float y) {
  const engine::Vec2 at = engine::Engine::instance().gui().guiToScreen({x, y});
  platform::Event e;
  e.kind = platform::Event::Kind::Touch;
  e.touchId = 0;
  e.phase = platform::TouchPhase::Began;
  e.x = at.x;
  e.y = at.y;
  push(e);
  touchUp_ = true;
  tapX_ = at.x;
  tapY_ = at.y;
  lastPress_ = engine::Engine::instance().worldTime();
}

std::string BotRuns::endCause() const {
  if (!endedBy_.empty()) return endedBy_;
  const CMenuController* controller = globalMenuController;
  if (!controller || !controller->tobbin || !controller->tobbin->so) return "ground";
  const engine::Vec3 hero = controller->tobbin->so->worldPosition();
  if (hero.y < fallLimit) return "fell";
  const CraftView view = bot_.pilot().see(*controller);
  bool attached = false;
  double fuel = 0.0;
  for (const ThrusterView& t : view.thrusters) {
    attached |= t.attached;
    fuel += std::max(t.fuel, 0.0);
  }
  if (!view.thrusters.empty() && !attached) return "broke apart";
  if (!view.thrusters.empty() && fuel <= 0.0) return "out of fuel";
  for (const Obstacle& o : controller->obstacles)
    if ((o.type == ObstacleType::wall || o.type == ObstacleType::wallDown) && o.body && std::abs(o.body->position().x - hero.x) < wallReach)
      return "wall";
  if (controller->craftCondition().strandedSince() >= 0.0) return "stranded";
  return "ground";
}

void BotRuns::entered(GameState state) {
  engine::Engine& engine = engine::Engine::instance();
  const GameState left = state_;
  state_ = state;
  enteredAt_ = engine.worldTime();
  lastPress_ = -1e9;
  if (state == GameState::flight && left != GameState::paused) {
    endedBy_.clear();
    farthest_ = 0.0;
    farthestAt_ = enteredAt_;
  }
  if (state == GameState::tobbinTouched) {
    const CTrackedTable& game = state::gamestate();
    BotRunRecord r;
    r.run = played_ + 1;
    r.craft = static_cast<int>(state::savedgame().amount("selectedVehicle"));
    r.seed = seed_;
    r.score = static_cast<int>(game.amount("score"));
    r.seconds = engine.worldTime() - game.amount("gameStartTime");
    r.maxDistance = game.amount("maxDistance");
    r.cause = endCause();
    current_ = r;
  }
  if (state != GameState::flight) bot_.pilot().releaseAll();
}

BotRuns::Step BotRuns::beforeFrame() {
  if (!keyUp_.empty()) {
    platform::Event e;
    e.kind = platform::Event::Kind::KeyUp;
    e.name = keyUp_;
    push(e);
    keyUp_.clear();
  }
  if (touchUp_) {
    platform::Event e;
    e.kind = platform::Event::Kind::Touch;
    e.touchId = 0;
    e.phase = platform::TouchPhase::Ended;
    e.x = tapX_;
    e.y = tapY_;
    push(e);
    touchUp_ = false;
  }
  CMenuController* controller = globalMenuController;
  const double now = engine::Engine::instance().worldTime();
  if (!controller) {
    // Still starting up, or the start-up broke and left the loading screen up.
    if (now <= stuckSeconds) return Step::Playing;
    platform::logLine("Bot stuck\tstart-up");
    return Step::Stuck;
  }
  const GameState state = state::currentState();
  if (state != state_) entered(state);
  const bool settled = now - enteredAt_ >= settleSeconds && now - lastPress_ >= pressAgainSeconds;

  // A house advert over the menu or the panel is closed as a player closes it, once it can be.
  services::HouseAdvert& advert = services::houseAdvert();
  if (advert.showing()) {
    enteredAt_ = now;  // the screen beneath waits: the bot is not stuck on it
    // A tap ends in the frame after it began; the next waits a little longer.
    if (advert.closable() && now - lastPress_ >= advertTapAgainSeconds) {
      const engine::GuiRect close = services::HouseAdvert::closeButtonRect(Screen.max.x, Screen.min.y);
      tap(close.x + close.width / 2.0f, close.y + close.height / 2.0f);
    }
    return Step::Playing;
  }

  if (state == GameState::menu) {
    if (!selected_) {
      // The bot's save is a throw-away one: the planned craft is chosen and owned, and the
      // guided first run counts as played, so that every run is a plain one.
      CTrackedTable& saved = state::savedgame();
      if (craft_ > 0) {
        saved.set("selectedVehicle", craft_);
        TablePtr owned = saved.table("unlockedVehicle");
        if (!owned) {
          owned = newTable();
          saved.set("unlockedVehicle", Value(owned));
        }
        owned->set(craft_, true);
      }
      saved.set("tutorPlayed", true);
      selected_ = true;
    }
    if (settled) {
      const bool square = Screen.square();
      const float top = std::min(square ? menuPlaySquareTop : menuPlayTop,
                                 Screen.max.y - menuPlayBottomGap - menuPlayLift);
      tap(0.0f, top + menuPlayHeight / 2.0f);
    }
  } else if (state == GameState::chooseVehicle) {
    if (settled) tap(Screen.max.x - selectionPlayFromRight, Screen.max.y - selectionPlayFromBottom);
  } else if (state == GameState::flight) {
    const double distance = state::gamestate().amount("maxDistance");
    if (distance > farthest_ + 1.0) {
      farthest_ = distance;
      farthestAt_ = now;
    }
    bot_.pilot().fly(*controller, Bot::courseAim(bot_.pilot().see(*controller), now - farthestAt_), now - farthestAt_);
    if (endedBy_.empty()) {
      if (now - state::gamestate().amount("gameStartTime") > maxRunSeconds)
        endedBy_ = "time limit";
      else if (now - farthestAt_ > stallSeconds)
        endedBy_ = "stalled";
      if (!endedBy_.empty()) {
        bot_.pilot().releaseAll();
        pressKey(pauseKey);
      }
    }
  } else if (state == GameState::paused) {
    if (!endedBy_.empty() && now - lastPress_ >= 0.5) pressKey(endRunKey);
  } else if (state == GameState::gameOver) {
    if (current_) {
      platform::logLine(botRunLine(*current_));
      current_.reset();
      if (++played_ >= runs_) return Step::Done;
    }
    if (settled) pressKey(restartKey);
  }

  // Whatever the screen (one the bot does not know how to leave, such as "not enough coins"),
  // it ends the bot's play once it has stayed too long.
  const double allowed = state == GameState::flight ? maxRunSeconds + stuckSeconds : stuckSeconds;
  if (now - enteredAt_ > allowed) {
    platform::log("Bot stuck", state::name(state));
    return Step::Stuck;
  }
  return Step::Playing;
}

}  // namespace frame
