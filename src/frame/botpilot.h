#pragma once
// A bot at the controls of a craft. It plays as a player does: it looks at the hero's and the
// parts' positions, angles and velocities and at what the buttons show (a flame, spinning
// blades, a fuel gauge), and presses the craft's buttons by sending the platform the same key
// and touch events a player's keyboard or finger would. It never calls the parts.
//
// Its rules: thrust when the hero sinks below the height it aims for; keep the craft level by
// firing the thrusters on its low side; spend fuel by thruster kind — a turbine is held only
// while thrust is wanted, a propeller is switched on and off with some slack, a rocket or soda
// can (lit once, burning out by itself) is lit one at a time — or one pair, one each side, where
// a single one would turn the craft over — when nothing that can be held is left or the craft
// is sinking fast; in a run the rear one is lit alone first to tip the craft forward and the
// front one joins once it leans far enough. It draws no random numbers: the same world gives the same
// presses. Main thread only, between frames.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "platform/Platform.h"

namespace entities {
class CGadget;
class VehicleOwner;
}  // namespace entities

namespace frame {

// How a button's thruster is flown.
enum class ThrusterKind {
  OneShot,  // rocket, soda can: one press lights it and it burns out
  Held,     // turbine: pushes while its button is held
  Toggled,  // propeller: a tap starts it, the next tap stops it
  Other,    // horn and anything else: never pressed
};
// The kind of a part by its class name (CGadget::getName()).
ThrusterKind thrusterKind(const std::string& className);

// What the bot sees of one button's thruster.
struct ThrusterView {
  ThrusterKind kind = ThrusterKind::Other;
  double arm = 0.0;        // world units left (< 0) or right (> 0) of the hero at load
  bool attached = false;   // still joined to the craft
  bool burning = false;    // pushing or lighting now (flame, smoke, spinning blades)
  bool spent = false;      // a one-shot thruster that has been lit
  double litFor = 0.0;     // seconds since the bot first saw it lit
  double fuel = 0.0;       // what its gauge shows
  double lean = 0.0;       // radians its thrust leans forward (clockwise) of straight up at load
};

// What the bot sees of the craft.
struct CraftView {
  double height = 0.0;          // hero's world y
  double climb = 0.0;           // hero's vertical velocity, world units per second
  double speed = 0.0;           // hero's horizontal velocity, world units per second
  double tilt = 0.0;            // radians counter-clockwise from the craft's pose at load
  std::vector<ThrusterView> thrusters;  // one per button of the row, left to right
};

// The buttons the rules want down, one flag per button, and which of them are taps (pressed
// for one frame) rather than held.
struct BotPresses {
  std::vector<bool> held;
  std::vector<bool> tap;
};

// The rules, as a pure function of what the bot sees and the height it aims for. With cruise
// the craft is leant forward (clockwise) until it flies at cruiseSpeed, so that its thrust
// carries it along the course; without, it is kept level. A propeller counts as switched on
// while its blades spin (burning).
BotPresses botRules(const CraftView& view, double targetHeight, bool cruise = false);
// The forward speed (world units per second) and the greatest forward lean (radians) of cruise.
inline constexpr double cruiseSpeed = 500.0;
inline constexpr double cruiseLean = 0.35;

class BotPilot {
 public:
  using EventSink = std::function<void(const platform::Event&)>;

  // sink receives every key and touch event the bot makes; empty: the platform's event queue.
  explicit BotPilot(EventSink sink = {});
  BotPilot(const BotPilot&) = delete;
  BotPilot& operator=(const BotPilot&) = delete;

  // Looks at the craft and presses or lets go of its buttons for the coming frame. targetHeight
  // is the world y to keep the hero at; none: the hero's height when the bot first saw this
  // craft. cruise: fly forward (a run) rather than hover. A craft without hero or buttons gets
  // nothing pressed. Call before the frame polls its events.
  void fly(const entities::VehicleOwner& craft, std::optional<double> targetHeight = std::nullopt,
           bool cruise = false);
  // Lets go of every key and touch the bot holds (it stops flying).
  void releaseAll();

  // What the bot saw of the craft at the last fly(), for the run log and tests.
  const CraftView& lastView() const { return view_; }
  // What the bot sees of the craft now; lastView() for a craft it has not flown.
  CraftView see(const entities::VehicleOwner& craft) const;

  // Frames the bot keeps a propeller in the state it tapped it to before tapping it again:
  // the part needs a step to see the tap, and a craft needs a moment to answer.
  static constexpr int toggleFrames = 20;

 private:
  struct Button {
    std::weak_ptr<engine::SceneObject> object;
    std::string key;  // the part's buttonHardware; empty: touched at its square instead
    float touchX = 0.0f, touchY = 0.0f;  // GUI centre of the part's square
    int touchId = 0;
    double startAngle = 0.0;
    double arm = 0.0;
    bool down = false;     // held or tapped down by the bot now
    bool tapping = false;  // to be let go at the next frame
    int framesSinceTap = toggleFrames;
    double litAt = -1.0;  // world time the bot first saw it lit; < 0: not yet
  };

  // Learns a craft it has not flown yet (new hero or new row).
  bool knows(const entities::VehicleOwner& craft) const;
  void learn(const entities::VehicleOwner& craft);
  CraftView look(const entities::VehicleOwner& craft) const;
  void press(Button& button, bool down);

  EventSink sink_;
  std::weak_ptr<engine::SceneObject> hero_;
  std::vector<Button> buttons_;
  double startHeight_ = 0.0;
  CraftView view_;
};

}  // namespace frame
