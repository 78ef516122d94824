#pragma once
// The vehicle selection between the menu and the run, "choose_vehicle" and "vehiclesfade": a
// carousel over the fourteen crafts, the chosen one standing without its rider in the middle of
// the world, its name, bars and price, the play, tutorial or unlock controls, and back. While
// the peep-hole closes ("vehiclesfade") it is drawn as it was and nothing on it answers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "components/gamescreen.h"
#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"

namespace engine {
class Font;
}  // namespace engine

namespace frame {

class CAction;

class VehicleSelectionScreen : public GameScreen {
 public:
  using GameScreen::GameScreen;
  ~VehicleSelectionScreen() override;
  void load() override;
  // The bands, the counters and the panel.
  void draw() override;

  // Shows the selected craft without its rider in the middle of the world, no gravity; the
  // camera's position is kept to be restored.
  void setUp();
  // Takes the selection down (nothing when none is set up): the camera back, the background
  // white again, the craft removed.
  void shutDown();
  // Slides 4000 world units to craft target (1 to 14) in 0.6 s, in a task; selectedVehicle
  // becomes target only at the end. Nothing for the craft already selected.
  void scrollTo(int target);
  // Buys the selected craft when both balances reach its prices and saves; otherwise
  // "nocoins" or "nogems" (pushed), coins looked at first.
  void unlock();

  // Present while the selection is set up. The dump writes the state as "idle" or "transition".
  struct Selector {
    enum class State { idle, transition };  // transition: a slide runs
    State state = State::idle;
    engine::Vec3 original_cam_pos;
  };
  const std::optional<Selector>& selector() const { return selector_; }
  // The selector in the state dump: its state and the camera's place before the selection, or
  // null while there is none.
  nlohmann::json selectorDump() const;

  // A finished touch's movement in touch units: a swipe when it went more than 50 sideways
  // and less than 50 up or down.
  enum class Swipe { None, Next, Previous };
  static Swipe swipeOf(engine::Vec2 movement);
  // The area the three bars and their labels take on a screen with these left and bottom
  // edges, GUI units; labels measured in font.
  static engine::GuiRect craftBarsArea(const engine::Font& font, float screenLeft, float screenBottom);
  // Where the craft's name desc is drawn from (its top-left corner, GUI units) and at which
  // scale in font: centred at 1.8, smaller where it would run into the bars beside it.
  struct CraftName {
    float x = 0.0f, y = 0.0f, scale = 1.0f;
  };
  static CraftName craftName(const engine::Font& font, const std::string& desc, float screenLeft,
                             float screenBottom);
  // The achievement key unlocking a craft completes, by its name; none for most crafts.
  static std::optional<std::string> unlockAchievementKey(const std::string& desc);

 private:
  // The panel of one frame: title, arrows and swipes, name, bars, the play, tutorial or
  // unlock controls, and back.
  void drawPanel();
  // The hero part leaves the craft on show.
  void takeOutRider();
  // Draws the left or right arrow and answers whether it asks for a slide this frame.
  bool previousCraftAsked(int selected, float wobble, Swipe swipe);
  bool nextCraftAsked(int selected, float wobble, Swipe swipe);
  void drawCraftBars(int index);
  // The price lines of a craft not owned.
  void drawPrices(int index);
  // The swipe among the touches that ended this frame; the last qualifying one decides.
  static Swipe frameSwipe();

  float arrowSize_ = 0.0f;
  engine::ShaderPtr white_, longButton_, back_, play_, unlock_, indicator_, coin_, gem_, left_, right_, lb_, rb_;
  std::optional<Selector> selector_;
  std::vector<std::unique_ptr<CAction>> slides_;
};

}  // namespace frame
