#pragma once
// The main menu, "menu" and "menufade": the title, "More games" where it leads somewhere, the
// counters, the hero row (two breathing arrows slide the focus between Tobbin and Doviro, a tap
// on a locked Doviro opens her offer), the wobbling play button into the vehicle selection and,
// where runs are recorded, the rocking camera that opens their gallery.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/gamescreen.h"
#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace frame {

class CAction;

// GUI y of the menu's hero figures and arrows, and the arrows' size (the vehicle selection's
// too), on a square screen or another.
struct MenuLayout {
  float heroRowY = 0.0f;
  float arrowSize = 0.0f;
};
MenuLayout menuLayout(bool squareScreen);

class MainMenuScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  ~MainMenuScreen() override;
  // The textures, and the layout for the screen's shape.
  void load() override;
  void draw() override;

  // The layout in force: until the first load -60 and 250, then by the screen's shape.
  float heroRowY() const { return layout_.heroRowY; }
  float arrowSize() const { return layout_.arrowSize; }
  // The top of the scene's button row as the last load found it (none without buttons).
  std::optional<float> buttonRowTop() const { return buttonRowTop_; }
  // The hero row's height in the world, seen through camera where it stands now; none without
  // a camera.
  std::optional<float> heroRowWorldY(engine::SceneObject* camera) const;

  // Where the play button stands at world time t (it wobbles), GUI units: its top at 350 (50
  // on a square screen) but never lower than 128 plus its height above screenBottom.
  static engine::GuiRect playButtonRect(bool squareScreen, float screenBottom, double t);
  // The replay camera's square (unrotated) on the screen limits of now, GUI units: near the
  // lower left corner, and above the row of the scene's round buttons whose top is at
  // buttonRowTop (tall screens keep that row where it is while their bottom edge moves down).
  static engine::GuiRect replayCameraRect(std::optional<float> buttonRowTop);
  // Whether the menu offers "More games": only on a "BB10 Phone" whose screen is not square,
  // once more than 10 games have been played.
  static bool showsMoreGames(const std::string& deviceKind, bool squareScreen, double gamesPlayed);

  // Where the hero row's controls stand in one frame, GUI units (top-left and size): an arrow
  // picture with its larger, invisible tap area per side, and the tap area over a locked,
  // selected Doviro.
  struct HeroArrow {
    engine::GuiRect picture;
    engine::GuiRect tapArea;
  };
  struct HeroRowLayout {
    std::optional<HeroArrow> left, right;
    std::optional<engine::GuiRect> lockedDoviro;
  };
  // The hero row for the selected hero (1 Tobbin, 2 Doviro) at world time t, on this layout:
  // the arrows breathe with t.
  HeroRowLayout heroRowLayout(int selectedHero, bool doviroLocked, double t) const;
  // Selects hero (1 or 2) and slides the figures in 0.3 s so that it comes to rest at x 0 with
  // the other 1600 units to its side. Nothing while a change is being started, when the hero
  // is already selected, or while no figures stand.
  void bringHeroToFocus(int hero);
  // The menu is left: a slide of the figures stops and a change being started is forgotten.
  void leaveHeroRow();
  // "transition" while a change of focus is being started, empty otherwise (the dump's word).
  std::string heroSelector() const { return changeStarting_ ? "transition" : ""; }

  // The title, the play button's skin: named in the dump.
  const engine::ShaderPtr& title() const { return title_; }
  const engine::ShaderPtr& playSkin() const { return start_; }

 private:
  // The arrows between the figures and the tap on a locked Doviro ("unlockdoviro"). Nothing
  // while no figures stand.
  void drawHeroRow();
  // On "iPhone" and "iPad": the rocking camera that opens the gallery of recorded runs.
  void drawReplayCamera();

  MenuLayout layout_{-60.0f, 250.0f};
  bool square_ = false;
  std::optional<float> buttonRowTop_;  // of the scene's buttons, taken at load
  engine::ShaderPtr title_, start_, left_, right_, longButton_, camera_;
  bool changeStarting_ = false;
  std::vector<std::unique_ptr<CAction>> heroSlides_;  // one per figure
};

}  // namespace frame
