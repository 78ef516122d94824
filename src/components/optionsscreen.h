#pragma once
// The settings screen, "options": music and sound switches applied to the mixer at once, replays
// and notifications on "iPhone" and "iPad", Restore Purchases, the lifetime statistics, the
// way to the player's controls (ControlsPanel, drawn in place of the settings while open), and
// Close, which saves and goes back to the menu.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/controlspanel.h"
#include "components/gamescreen.h"
#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"
#include "frame/tabletracked.h"

namespace engine {
class Font;
}  // namespace engine

namespace frame {

class OptionsScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  void load() override;
  void draw() override;

  // One row of the statistics: its label and its value (": " and the figure), each with the
  // top-left corner it is drawn from (GUI units) and its font scale.
  struct StatisticsRow {
    std::string label, value;
    engine::Vec2 labelAt, valueAt;
    float labelScale = 1.0f, valueScale = 1.0f;
  };
  // The four rows for the saved game's totals in font, shrunk where needed so that no label
  // runs into its value and no value past 16 units before screenRight.
  static std::vector<StatisticsRow> statisticsRows(const engine::Font& font, const CTrackedTable& saved,
                                                   float screenRight);
  // Doviro's portrait over the settings box on a screen whose top edge is at GUI y screenTop:
  // 256 square at (158, -680), moved down and made smaller where that top is cut off.
  static engine::GuiRect portraitRect(float screenTop);
  // GUI x of "Restore Purchases" on a device kind; none on "Android" and "Playbook".
  static std::optional<float> restoreButtonX(const std::string& deviceKind);
  // The music volume that switching music on gives on a device kind.
  static double musicOnVolume(const std::string& deviceKind);

 private:
  engine::ShaderPtr white_, longButton_, redButton_, portrait_;
  ControlsPanel controls_;
  std::uint64_t lastFrame_ = 0;  // the engine's frame this screen was drawn in last
};

}  // namespace frame
