#pragma once
// The game's screens, made with the controller: each game state shows at most one, and the
// controller draws the one of the current state. Main thread only.

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "state/gamestate.h"

namespace frame {

class CMenuController;
class GalleryScreen;
class GameScreen;
class MainMenuScreen;
class MessageScreen;
class VehicleSelectionScreen;

class GameScreens {
 public:
  // Makes every screen for its states; game must outlive them.
  explicit GameScreens(CMenuController& game);
  ~GameScreens();
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;

  // Binds every screen's textures: at scene entry, and again when the screen's shape changes.
  void load();
  // The screen of a state, or null for a state without one ("resetingtomenu").
  GameScreen* screenFor(state::GameState s) const;
  // The screens the controller's operations reach.
  MainMenuScreen& mainMenu() const { return *mainMenu_; }
  VehicleSelectionScreen& vehicleSelection() const { return *vehicleSelection_; }
  MessageScreen& message() const { return *message_; }
  GalleryScreen& gallery() const { return *gallery_; }

 private:
  template <class S>
  S& add(CMenuController& game, std::initializer_list<state::GameState> states);

  std::vector<std::unique_ptr<GameScreen>> screens_;
  std::map<state::GameState, GameScreen*> screenOfState_;
  MainMenuScreen* mainMenu_ = nullptr;
  VehicleSelectionScreen* vehicleSelection_ = nullptr;
  MessageScreen* message_ = nullptr;
  GalleryScreen* gallery_ = nullptr;
};

}  // namespace frame
