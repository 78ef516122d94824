#pragma once
// The optional operations of a part. A part class that has one derives from its interface as
// well as from its gadget base; the game controller asks each part for them when it assembles a
// craft (CGadget::doUIOperation() and the two like it answer null for a part without).

namespace entities {

// A part with an on-screen button in the craft's button row (rocket, turbine, soda can,
// propeller, horn).
class GadgetDoUI {
 public:
  virtual ~GadgetDoUI() = default;
  // Draws the part's button and any gauge, GUI units: top-left corner (x, y), side size, and
  // the part's place in the row from 0. Inside onRenderGUI, in flight.
  virtual void doUI(float x, float y, float size, int index) = 0;
  // Advances the button's and the part's looks (fades, shakes) by seconds, once a frame while
  // the buttons are up, before they are drawn. Default: nothing moves.
  virtual void animate(double /*seconds*/) {}
  // The fuel left, which the flight HUD sums over the row; a part that burns nothing answers 0.
  virtual double currentFuel() const = 0;
};

// A part that acts in every fixed physics step (thrusters, horn, wing, tail, suspension wheel).
class GadgetDoUpdateFixed {
 public:
  virtual ~GadgetDoUpdateFixed() = default;
  // dt: the fixed step length in seconds. Called before the step, not during a physics
  // callback.
  virtual void doUpdateFixed(double dt) = 0;
};

// A part whose fuel a gas can fills again (turbine, propeller).
class GadgetRefuel {
 public:
  virtual ~GadgetRefuel() = default;
  virtual void refuel() = 0;
};

}  // namespace entities
