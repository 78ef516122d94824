#include "services/achievements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <variant>

#include "frame/GUIButton.h"
#include "engine/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/fonts.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "platform/Log.h"
#include "state/savedgame.h"

namespace services {

namespace {

// The identifiers the game service issued for this game, with their titles.
constexpr std::array<AchievementSetting, 8> kAchievementSettings{{
    {"ACH_UNLOCK_THE_SPIDER", "CgkIqPnBzoQcEAIQAQ", "Spider Unlocked"},
    {"ACH_UNLOCK_THE_PONGO", "CgkIqPnBzoQcEAIQAg", "Pogo Flyer Unlocked"},
    {"ACH_UNLOCK_THE_TROJAN_HORSE", "CgkIqPnBzoQcEAIQAw", "Zerero Vurar Unlocked"},
    {"ACH_UNLOCK_APOLLO", "CgkIqPnBzoQcEAIQBA", "Apollo Unlocked"},
    {"ACH_UNLOCK_THE_LIMO", "CgkIqPnBzoQcEAIQBQ", "Limo Unlocked"},
    {"ACH_COLLECT_100_GEMS", "CgkIqPnBzoQcEAIQBg", "100 Gems Collected"},
    {"ACH_COLLECT_2000_COINS_IN_ONE_GAME", "CgkIqPnBzoQcEAIQBw", "2000 Coins in One Game"},
    {"ACH_UNLOCK_DOVIRO", "CgkIqPnBzoQcEAIQCA", "Doviro Unlocked"},
}};

// The gem count from which collected gems no longer count towards the achievement.
constexpr double kGemsForAchievement = 101.0;

// The banner: a strip eight times as wide as high, centred, that hangs from the top edge with
// 8 units hidden above it.
constexpr float kBannerLeft = -436.90668f;
constexpr float kBannerWidth = 873.81335f;
constexpr float kBannerHeight = 109.22667f;
constexpr float kBannerHidden = 8.0f;
constexpr float kBannerFontScale = 1.4f;
constexpr double kBannerSlideSeconds = 0.3;
constexpr double kBannerShownSeconds = 3.5;

std::map<std::string, std::string>& keyTable() {
  static std::map<std::string, std::string> table;
  return table;
}

bool lowerCaseIdentifiers(const std::string& deviceKind) {
  return deviceKind == "Playbook" || deviceKind == "BB10 Phone";
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The saved game's progress record; made when a saved game lacks it, so progress is kept.
frame::TablePtr progressRecord() {
  frame::TablePtr record = state::savedgame().table("achievements");
  if (!record) {
    record = frame::newTable();
    state::savedgame().set("achievements", record);
  }
  return record;
}

// The progress kept for identifier; none yet (or a value that is no progress) is 0.
double storedProgress(const std::string& identifier) {
  const frame::TablePtr record = state::savedgame().table("achievements");
  const frame::Value progress = record ? record->get(identifier) : frame::Value();
  return progress.isNumber() ? progress.number() : 0.0;
}

// The banner button's position as an animated member. Refers to the button without keeping
// its object alive: the slides live on that same object.
class BannerPosition : public frame::PropertyTarget {
 public:
  explicit BannerPosition(frame::CGUIButton& button) : button_(button) {}
  engine::Value get(const std::string& name) const override {
    return name == "position" ? engine::Value{button_.position} : engine::Value{};
  }
  bool set(const std::string& name, const engine::Value& value) override {
    if (name != "position") return false;
    if (const auto* v2 = value.as<engine::Vec2>()) {
      button_.position = *v2;
      return true;
    }
    if (const auto* v3 = value.as<engine::Vec3>()) {
      button_.position = {v3->x, v3->y};
      return true;
    }
    return false;
  }

 private:
  frame::CGUIButton& button_;
};

// The banner's slide in and out. Kept on the banner's object, not on the banner task's stack,
// so that a task unwound while the scheduler itself goes leaves no running slide behind.
class BannerSlides : public engine::Component {
 public:
  BannerSlides(frame::CGUIButton& button, engine::Vec2 shown, engine::Vec2 hidden)
      : in(std::make_shared<BannerPosition>(button), "position", engine::Value{shown}, kBannerSlideSeconds,
           frame::EASING_OUT),
        out(std::make_shared<BannerPosition>(button), "position", engine::Value{hidden}, kBannerSlideSeconds,
            frame::EASING_OUT) {}
  frame::CAnimatePropertyAction in;
  frame::CAnimatePropertyAction out;
};

platform::GameService& gameService() { return engine::Engine::instance().platform().gameService(); }

}  // namespace

const std::map<std::string, std::string>& achievements() { return keyTable(); }

std::optional<std::string> achievementId(const std::string& key) {
  const auto it = keyTable().find(key);
  if (it == keyTable().end()) return std::nullopt;
  return it->second;
}

void init_achievements() {
  engine::Engine& engine = engine::Engine::instance();
  const bool lower = lowerCaseIdentifiers(engine.platform().deviceKind());
  std::map<std::string, std::string>& table = keyTable();
  table.clear();
  for (const AchievementSetting& setting : kAchievementSettings) {
    const std::string identifier = lower ? lowerCase(setting.identifier) : std::string(setting.identifier);
    table[setting.key] = identifier;
    engine.platform().gameService().describeAchievement(identifier, setting.title);
  }
  state::savedgame().onUpdate("gemsCollected", [](const frame::Value& value) {
    if (!value.isNumber()) return;
    const double gems = value.number();
    if (gems < kGemsForAchievement) updateAch(achievementId("ACH_COLLECT_100_GEMS"), gems, true);
  });
}

void updateAch(const std::optional<std::string>& identifier, double percentage, bool announce) {
  if (!identifier) return;
  const double percent = std::min(percentage, 100.0);
  // Progress never goes back and is never reported twice.
  if (!(percent > storedProgress(*identifier))) return;
  // A run played back again earns nothing on the game service.
  const std::optional<std::string> answer =
      state::replayPlaying() ? std::nullopt : gameService().updateAchievement(*identifier, percent, false);
  progressRecord()->set(*identifier, percent);
  if (announce && percent == 100.0) runNotification(answer);
}

void syncAllAchievements() {
  for (const auto& [key, identifier] : keyTable()) {
    const double percent = storedProgress(identifier);
    if (percent > 0.0) gameService().updateAchievement(identifier, percent, false);
  }
  gameService().synchronize();
}

void runNotification(const std::optional<std::string>& text) {
  if (!text) return;
  frame::mthread().run(
      [text = *text] {
        const float top = frame::Screen.min.y;
        const engine::Vec2 hidden{kBannerLeft, top - kBannerHeight};
        const engine::Vec2 shown{kBannerLeft, top - kBannerHidden};

        engine::ObjectPtr object = engine::SceneObject::create("notification");
        std::unique_ptr<frame::CGUIButton> made =
            engine::Engine::instance().components().make<frame::CGUIButton>("CGUIButton");
        made->text = text;
        made->position = hidden;
        made->size = {kBannerWidth, kBannerHeight};
        made->skin = frame::core::getShader("achnote");
        made->font = frame::gameFont;
        made->scale = kBannerFontScale;
        made->disabled = true;
        frame::CGUIButton* button = object->add(std::move(made));
        BannerSlides* slides = object->add(std::make_unique<BannerSlides>(*button, shown, hidden));
        frame::core::spawnObject(object);

        frame::mthread().wait(*slides->in.start());
        frame::sleep(kBannerShownSeconds);
        slides->out.start();
        frame::sleep(kBannerSlideSeconds);
        frame::core::destroy(object);
      },
      "achievement banner");
}

void generateOFList() {
  for (const auto& [key, identifier] : keyTable())
    platform::logLine("<key>" + identifier + "</key><string>" + identifier + "</string>");
}

}  // namespace services
