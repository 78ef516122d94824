#pragma once
// The booted game with the sandbox store: the gem shop, the Doviro offer and the options reached
// by taps, the sandbox's controls, launches quit and made again on the same save folder, and
// what the save folder holds on disk.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/tabletext.h"
#include "heroes_fixture.h"
#include "platform/SandboxStore.h"

namespace purchases_test {

// Where taps hit on the default (3:4) screen.
inline constexpr engine::Vec2 kGemCounter{327.0f, -591.0f};
inline constexpr engine::Vec2 kSmallPack{260.0f, -50.0f};
inline constexpr engine::Vec2 kLargePack{260.0f, 250.0f};
inline constexpr engine::Vec2 kDoviroUnlock{245.0f, 250.0f};
inline constexpr engine::Vec2 kOptionsGear{395.0f, 595.0f};
inline constexpr engine::Vec2 kRestorePurchases{220.0f, -200.0f};

// The sandbox's answer time (data/store/sandbox.json) and a little more.
inline constexpr double kAnswer = 0.55;

class PurchasesGame : public heroes_test::HeroesGame {
 protected:
  void launch(const std::string& device = "iPad", bool keepSave = false,
              std::function<void(platform::Platform&)> beforeFirstFrame = {}) {
    game_test::Boot boot;
    boot.device = device;
    boot.store = "sandbox";
    boot.keepSave = keepSave;
    boot.beforeFirstFrame = std::move(beforeFirstFrame);
    start(boot);
    seconds(1.6);
    // A launch on an earlier one's save folder may be telling of a delivery left pending.
    if (!keepSave) {
      ASSERT_EQ(state(), "menu");
    }
  }
  // Ends the launch in order, as a player quitting does.
  void quit() {
    frame::shutdown(*engine_);
    engine_.reset();
    platform_.reset();
    hook_ = nullptr;
  }

  void openGemShop() {
    tapThenRest(kGemCounter);
    ASSERT_EQ(state(), "suggestbuy");
  }
  void openOptions() {
    tapThenRest(kOptionsGear);
    ASSERT_EQ(state(), "options");
  }
  void openDoviroOffer() {
    tapThenRest(heroes_test::kRightArrow);
    tap(heroes_test::kDoviroBody);
    ASSERT_EQ(state(), "unlockdoviro");
  }

  platform::StoreSandbox& sandbox() { return *platform_->store().sandbox(); }
  std::string message() { return controller()->messageText(); }
  static double gems() { return state::savedgame().amount("continues"); }
  static bool doviroLocked() { return state::savedgame().get("heroLocked").table()->get(2).truthy(); }

  std::string fileText(const std::string& key) const {
    std::ifstream in(save_ / key, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The saved game as stored on disk.
  frame::TablePtr savedOnDisk() const {
    const frame::TableReadResult read = frame::stringToTable(fileText("savedgame"));
    return read.ok() && read.value.isTable() ? read.value.table() : nullptr;
  }
  nlohmann::json receiptsOnDisk() const {
    return nlohmann::json::parse(fileText(platform::SandboxStore::receiptsKey), nullptr, false);
  }
  // The events of the analytics file, by name.
  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> names;
    std::istringstream lines(fileText("analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) names.push_back(nlohmann::json::parse(line)["event"]);
    return names;
  }
};

}  // namespace purchases_test
