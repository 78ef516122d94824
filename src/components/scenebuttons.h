#pragma once
// The menu scene's own buttons ("leaderboards", "FacebookButton", "TwitterButton",
// "OptionsButton" and, where it stays, "ScoreloopButton"): finding them, wiring their clicks,
// and holding them inactive while a service's advert or board covers the game. Main thread only.

#include <memory>
#include <utility>
#include <vector>

namespace frame {

class CAction;
class CGUIButton;

// The button components of the menu scene's "leaderboards", "FacebookButton", "TwitterButton"
// and "OptionsButton", then "ScoreloopButton" while it exists. Objects missing from the scene
// are left out.
std::vector<CGUIButton*> getButtons();

// Wires the clicks, each playing the click sound first: the leaderboard shows the game's board;
// the chat button ("FacebookButton") puts the invitation on the clipboard and the bird
// ("TwitterButton") opens the game's page in the browser, each saying what it did in the
// engine's notice; "OptionsButton" opens the options of the controller in the scene. A missing
// button is logged.
void wireMenuSceneButtons();

// Buttons faded in or out; the fades of a new call replace those still running.
class SceneButtonFades {
 public:
  SceneButtonFades();
  ~SceneButtonFades();
  SceneButtonFades(const SceneButtonFades&) = delete;
  SceneButtonFades& operator=(const SceneButtonFades&) = delete;

  // Animates the opacity of each of buttons to alpha over seconds (ease-out).
  void fade(const std::vector<CGUIButton*>& buttons, double alpha, double seconds);
  // Stops the fades still running; the buttons keep the opacity they have.
  void stop();

 private:
  std::vector<std::unique_ptr<CAction>> fades_;
};

// The house advert or the board screen over everything, with the scene's buttons held inactive
// while one shows and given back afterwards.
class ServiceOverlays {
 public:
  // Draws what covers the game this frame; true while something does. Inside onRenderGUI.
  bool draw();

 private:
  // The buttons held inactive, and whether each is to be active afterwards.
  std::vector<std::pair<CGUIButton*, bool>> held_;
};

}  // namespace frame
