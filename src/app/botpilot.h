#pragma once
// A bot at the controls of a craft. It plays as a player does: it looks at its craft — where
// the hero is and how he moves, which way each thruster points and how its push runs past the
// craft's centre of mass, what the buttons show (a flame, spinning blades, a fuel gauge) — and
// presses the craft's buttons by sending the platform the same key and touch events a player's
// keyboard or finger would. It never calls the parts. It knows its craft as its builder does:
// the weight and balance of the parts, and how hard each kind of thruster pushes.
//
// Its rules, each frame: from the height and forward speed it aims for it works out the
// acceleration and the turn it wants; of the thrusters that can be held or switched (turbines,
// propellers) it presses the set whose pushes come nearest to that, keeping the craft at its
// pose; a thruster that burns out by itself once lit (rocket, soda can) it lights, one at a
// time — or as one pair, one either side of the centre, where a single one would turn the
// craft — when nothing else can give what is needed: a lift to catch a fall before the ground
// (reckoning with the rocket's two seconds of lighting), a push along the course when the craft
// has come to a stop, or, keeping the last for the end, when it gets no farther. It draws no
// random numbers: the same world gives the same presses. Main thread only, between frames.

#include <cstdint>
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
  bool attached = false;  // still joined to the craft
  bool burning = false;   // pushing or lighting now (flame, smoke, spinning blades)
  bool spent = false;     // a one-shot thruster that has been lit
  double fuel = 0.0;      // what its gauge shows
  double dirX = 0.0, dirY = 1.0;  // which way it pushes, world axes
  double lever = 0.0;     // how far its push runs past the craft's centre of mass, world units;
                          // positive turns the craft counter-clockwise
  double push = 0.0;      // N while it pushes (a propeller: at the craft's climb now)
  double delay = 0.0;     // one-shots: seconds from the press to the push
  double burn = 0.0;      // one-shots: seconds it pushes once lit
};

// What the bot sees of the craft.
struct CraftView {
  double x = 0.0, height = 0.0;  // hero's world position
  double speed = 0.0, climb = 0.0;  // hero's velocity, world units per second
  double mass = 1.0;     // kg, the craft still joined together with its hero
  double inertia = 1.0;  // kg·m² about its centre of mass
  double tilt = 0.0;     // radians counter-clockwise from the craft's pose at load
  double spin = 0.0;     // radians per second counter-clockwise
  double gravity = 981.0;  // the world's pull, world units per second squared, downward
  double restAbove = 300.0;  // how high the hero sits over the ground with the craft standing
  double seenFor = 1e9;   // seconds since the bot first saw this craft
  std::vector<ThrusterView> thrusters;  // one per button of the row, left to right
};

// What the bot flies for.
struct BotAim {
  double height = 0.0;  // world y to keep the hero at
  double speed = 0.0;   // forward speed wanted, world units per second; 0 hovers in place
  double ground = -1e9;  // world y of the ground's top under the craft
};

// The buttons the rules want down, one flag per button, and which of them are taps (pressed
// for one frame) rather than held.
struct BotPresses {
  std::vector<bool> held;
  std::vector<bool> tap;
};

// The rules, as a pure function of what the bot sees and what it flies for. stuckFor: seconds
// the craft has got no farther along the course (a run only; 0 elsewhere).
BotPresses botRules(const CraftView& view, const BotAim& aim, double stuckFor = 0.0);

// Seconds without getting farther after which the bot lights a one-shot thruster to move on.
inline constexpr double stuckSeconds = 4.0;

class BotPilot {
 public:
  using EventSink = std::function<void(const platform::Event&)>;

  // sink receives every key and touch event the bot makes; empty: the platform's event queue.
  explicit BotPilot(EventSink sink = {});
  BotPilot(const BotPilot&) = delete;
  BotPilot& operator=(const BotPilot&) = delete;

  // Looks at the craft and presses or lets go of its buttons for the coming frame. aim: what
  // to fly for; none: hover where the hero was when the bot first saw this craft. stuckFor as
  // for botRules. A craft without hero or buttons gets nothing pressed. Call before the frame
  // polls its events.
  void fly(const entities::VehicleOwner& craft, std::optional<BotAim> aim = std::nullopt, double stuckFor = 0.0);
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
  double learnedAt_ = 0.0;  // world time the bot first saw the craft
  struct Button {
    std::weak_ptr<engine::SceneObject> object;
    ThrusterKind kind = ThrusterKind::Other;  // by the part's class, which never changes
    std::string key;  // the part's buttonHardware; empty: touched at its square instead
    float touchX = 0.0f, touchY = 0.0f;  // GUI centre of the part's square
    int touchId = 0;
    double startAngle = 0.0;
    bool down = false;     // held or tapped down by the bot now
    bool tapping = false;  // to be let go at the next frame
    int framesSinceTap = toggleFrames;
  };

  // Learns a craft it has not flown yet (new hero or new row).
  bool knows(const entities::VehicleOwner& craft) const;
  void learn(const entities::VehicleOwner& craft);
  CraftView look(const entities::VehicleOwner& craft) const;
  void press(Button& button, bool down);

  EventSink sink_;
  // What see() looked at last: fly() in the same frame sees the same world and takes it.
  struct Looked {
    const entities::VehicleOwner* craft = nullptr;
    std::uint64_t frame = 0;
    CraftView view;
  };
  mutable std::optional<Looked> looked_;
  std::weak_ptr<engine::SceneObject> hero_;
  std::vector<Button> buttons_;
  double startHeight_ = 0.0;
  CraftView view_;
};

}  // namespace frame
