#include "frame/botpilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/RigidBody.h"
#include "entities/gadget.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetsodacan.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "entities/jointcomponent.h"
#include "entities/vehicleowner.h"

namespace frame {

namespace {

// The climb the bot asks for: this many units per second for each unit below the aim, within
// the limits below. Gentle enough that a turbine is not held flat out for a small dip.
constexpr double climbGain = 1.0;
constexpr double maxSink = 200.0;
constexpr double maxClimb = 200.0;
// Tilt (radians) within which the craft counts as level, and beyond which it is too far over
// for thrust to help (it would push the craft sideways or down).
constexpr double levelTolerance = 0.1;
constexpr double uprightLimit = 1.2;
// A propeller is switched off only once the craft climbs this much faster than asked for, so
// that it is not tapped on and off every moment.
constexpr double toggleSlack = 100.0;
// Sinking this much faster than asked for lights a one-shot thruster even while something that
// can be held still has fuel.
constexpr double hardSink = 250.0;
// A one-shot thruster this close to the hero's line (world units) barely turns the craft.
constexpr double middleArm = 60.0;
// A rear one-shot thruster lit alone to tip the craft forward is joined by a front one this
// many seconds later at the latest: long enough to lean a rocket craft well over (the run ends
// once its fuel is gone, so only thrust along the course counts), short enough not to turn it
// over.
constexpr double tipSeconds = 1.8;
// Touch identifiers of the bot's fingers, one per button; far from a player's and the pointer's.
constexpr int firstTouchId = 3000;

double wrapAngle(double a) {
  a = std::fmod(a + std::numbers::pi, 2.0 * std::numbers::pi);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a - std::numbers::pi;
}

}  // namespace

ThrusterKind thrusterKind(const std::string& className) {
  if (className == "CGadgetThrust" || className == "CGadgetSodacan") return ThrusterKind::OneShot;
  if (className == "CGadgetTurbine") return ThrusterKind::Held;
  if (className == "CGadgetPropeller") return ThrusterKind::Toggled;
  return ThrusterKind::Other;
}

BotPresses botRules(const CraftView& view, double targetHeight, bool cruise) {
  const std::size_t n = view.thrusters.size();
  BotPresses out{std::vector<bool>(n, false), std::vector<bool>(n, false)};
  const double wanted = std::clamp((targetHeight - view.height) * climbGain, -maxSink, maxClimb);
  const bool need = view.climb < wanted;
  const bool upright = std::abs(view.tilt) < uprightLimit;
  // The pose aimed for: level, or leant forward (clockwise) the more the slower the craft is,
  // less by what its held thrusters already lean forward as built: a craft whose turbine points
  // along the course is flown level. Those carry it for most of a run; a rocket booster lying
  // along a craft that lifts on upright turbines does not make it lean.
  double builtLean = 0.0;
  int leaning = 0;
  for (const ThrusterView& t : view.thrusters)
    if (t.kind == ThrusterKind::Held && t.attached) {
      builtLean += t.lean;
      ++leaning;
    }
  if (leaning > 0) builtLean /= leaning;
  const double wantedLean = cruise ? std::clamp((cruiseSpeed - view.speed) / cruiseSpeed, 0.0, 1.0) * cruiseLean : 0.0;
  const double lean = std::max(wantedLean - builtLean, 0.0);
  const double offPose = view.tilt + lean;
  // A craft turned from its pose is brought back by the thrusters on its low side:
  // counter-clockwise lowers the left.
  const auto lowSide = [offPose](const ThrusterView& t) {
    if (offPose > levelTolerance) return t.arm < 0.0;
    if (offPose < -levelTolerance) return t.arm > 0.0;
    return true;
  };
  const auto usable = [](const ThrusterView& t) { return t.attached && t.fuel > 0.0; };

  bool lowHeld = false, lowToggled = false, sustained = false;
  for (const ThrusterView& t : view.thrusters) {
    if (!usable(t)) continue;
    if (t.kind == ThrusterKind::Held) lowHeld |= lowSide(t);
    if (t.kind == ThrusterKind::Toggled) lowToggled |= lowSide(t);
    sustained |= t.kind == ThrusterKind::Held || t.kind == ThrusterKind::Toggled;
  }
  bool oneShotBurning = false;
  for (std::size_t i = 0; i < n; ++i) {
    const ThrusterView& t = view.thrusters[i];
    if (t.kind == ThrusterKind::OneShot) oneShotBurning |= t.burning;
    if (!usable(t)) continue;
    if (t.kind == ThrusterKind::Held) out.held[i] = need && upright && (lowSide(t) || !lowHeld);
    if (t.kind == ThrusterKind::Toggled) {
      bool on = t.burning;
      if (need && upright && (lowSide(t) || !lowToggled))
        on = true;
      else if (!upright || view.climb > wanted + toggleSlack || (need && !lowSide(t)))
        on = false;
      out.tap[i] = on != t.burning;
    }
  }

  // One lighting at a time: the next only once the last has burnt out. A one-shot thruster
  // cannot be stopped, so one far off the middle would turn the craft over: those are lit in
  // pairs, one each side, and a lone one only where it lifts the low side. In a run, though, a
  // craft that should lean forward has its rear one lit alone to tip it, and the nearest front
  // one joins once it leans far enough, so that both carry it along rather than only up.
  if (!need || !upright || (sustained && view.climb >= wanted - hardSink)) return out;
  std::optional<std::size_t> middle, left, right;
  bool leftBurning = false, rightBurning = false;
  double rearLitFor = 0.0;
  const auto nearer = [&view](std::optional<std::size_t>& best, std::size_t i) {
    if (!best || std::abs(view.thrusters[i].arm) < std::abs(view.thrusters[*best].arm)) best = i;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const ThrusterView& t = view.thrusters[i];
    if (t.kind != ThrusterKind::OneShot || !t.attached) continue;
    if (t.burning && std::abs(t.arm) > middleArm) (t.arm < 0.0 ? leftBurning : rightBurning) = true;
    if (t.burning && t.arm < -middleArm) rearLitFor = std::max(rearLitFor, t.litFor);
    if (t.spent) continue;
    if (std::abs(t.arm) <= middleArm)
      nearer(middle, i);
    else
      nearer(t.arm < 0.0 ? left : right, i);
  }
  const bool tipping = cruise && lean > 0.0;
  if (oneShotBurning) {
    if (tipping && leftBurning && !rightBurning && right && (offPose <= levelTolerance || rearLitFor >= tipSeconds))
      out.tap[*right] = true;
    return out;
  }
  if (tipping && left && offPose > levelTolerance) {
    out.tap[*left] = true;
  } else if (middle) {
    out.tap[*middle] = true;
  } else if (left && right) {
    out.tap[*left] = out.tap[*right] = true;
  } else if (left || right) {
    const std::size_t lone = left ? *left : *right;
    if (lowSide(view.thrusters[lone])) out.tap[lone] = true;
  }
  return out;
}

BotPilot::BotPilot(EventSink sink) : sink_(std::move(sink)) {
  if (!sink_) sink_ = [](const platform::Event& e) { engine::Engine::instance().platform().pushEvent(e); };
}

bool BotPilot::knows(const entities::VehicleOwner& craft) const {
  if (hero_.lock() != craft.tobbin->so || buttons_.size() != craft.orderedGadgetList.size()) return false;
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].object.lock() != craft.orderedGadgetList[i].gadget->so) return false;
  return true;
}

void BotPilot::learn(const entities::VehicleOwner& craft) {
  hero_ = craft.tobbin->so;
  const engine::Vec3 hero = craft.tobbin->so->worldPosition();
  startHeight_ = hero.y;
  buttons_.clear();
  int index = 0;
  for (const auto& entry : craft.orderedGadgetList) {
    const entities::CGadget& part = *entry.gadget;
    Button b;
    b.object = part.so;
    b.key = part.buttonHardware;
    b.touchX = part.buttonX + part.buttonSize / 2.0f;
    b.touchY = part.buttonY + part.buttonSize / 2.0f;
    b.touchId = firstTouchId + index++;
    b.startAngle = part.so ? part.so->worldAngle() : 0.0;
    b.arm = entry.x - hero.x;
    buttons_.push_back(b);
  }
}

CraftView BotPilot::look(const entities::VehicleOwner& craft) const {
  CraftView view;
  const entities::CGadget& hero = *craft.tobbin;
  view.height = hero.so->worldPosition().y;
  if (hero.body && hero.body->inWorld()) {
    view.climb = hero.body->velocity().y;
    view.speed = hero.body->velocity().x;
  }

  std::set<std::string> joined;
  for (const engine::ObjectPtr& object : craft.vehicleJoints) {
    const auto* weld = entities::CJointComponent::find(*object, "weld");
    if (!weld || weld->broken()) continue;
    joined.insert(weld->firstObject());
    joined.insert(weld->secondObject());
  }

  double tiltSum = 0.0, allSum = 0.0;
  int tiltCount = 0;
  for (std::size_t i = 0; i < craft.orderedGadgetList.size(); ++i) {
    entities::CGadget* part = craft.orderedGadgetList[i].gadget;
    ThrusterView t;
    t.kind = thrusterKind(part->getName());
    t.arm = buttons_[i].arm;
    t.lean = wrapAngle(-buttons_[i].startAngle);
    t.attached = part->so && joined.count(part->so->name()) != 0;
    if (const auto* rocket = dynamic_cast<const entities::CGadgetThrust*>(part)) {
      t.burning = rocket->state == "startup" || rocket->state == "on";
      t.spent = rocket->state != "off";
      t.fuel = rocket->fuel;
    } else if (const auto* can = dynamic_cast<const entities::CGadgetSodacan*>(part)) {
      t.burning = can->state == "startup" || can->state == "on";
      t.spent = can->state != "off";
      t.fuel = can->fuel;
    } else if (const auto* turbine = dynamic_cast<const entities::CGadgetTurbine*>(part)) {
      t.burning = turbine->state == "on";
      t.fuel = turbine->fuel;
    } else if (const auto* propeller = dynamic_cast<const entities::CGadgetPropeller*>(part)) {
      t.burning = propeller->state == "on";
      t.fuel = propeller->fuel;
    }
    if (t.spent && buttons_[i].litAt >= 0.0) t.litFor = engine::Engine::instance().worldTime() - buttons_[i].litAt;
    view.thrusters.push_back(t);
    if (!part->so) continue;
    const double turned = wrapAngle(part->so->worldAngle() - buttons_[i].startAngle);
    allSum += turned;
    if (t.attached) {
      tiltSum += turned;
      ++tiltCount;
    }
  }
  // The parts still on the craft tell its pose; with none left, whatever is there.
  if (tiltCount > 0)
    view.tilt = tiltSum / tiltCount;
  else if (!craft.orderedGadgetList.empty())
    view.tilt = allSum / static_cast<double>(craft.orderedGadgetList.size());
  return view;
}

CraftView BotPilot::see(const entities::VehicleOwner& craft) const {
  if (!craft.tobbin || !craft.tobbin->so || !knows(craft)) return view_;
  return look(craft);
}

void BotPilot::press(Button& button, bool down) {
  if (button.down == down) return;
  button.down = down;
  platform::Event e;
  if (!button.key.empty()) {
    e.kind = down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = button.key;
  } else {
    const engine::Vec2 at = engine::Engine::instance().gui().guiToScreen({button.touchX, button.touchY});
    e.kind = platform::Event::Kind::Touch;
    e.touchId = button.touchId;
    e.phase = down ? platform::TouchPhase::Began : platform::TouchPhase::Ended;
    e.x = at.x;
    e.y = at.y;
  }
  sink_(e);
}

void BotPilot::fly(const entities::VehicleOwner& craft, std::optional<double> targetHeight, bool cruise) {
  if (!craft.tobbin || !craft.tobbin->so || craft.orderedGadgetList.empty()) {
    releaseAll();
    view_ = CraftView{};
    return;
  }
  if (!knows(craft)) {
    releaseAll();
    learn(craft);
  }
  // Last frame's taps end now; such a button is not pressed again in the same frame, or the
  // part would never see it let go.
  std::vector<bool> justLetGo(buttons_.size(), false);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Button& b = buttons_[i];
    if (b.framesSinceTap < toggleFrames) ++b.framesSinceTap;
    if (!b.tapping) continue;
    press(b, false);
    b.tapping = false;
    justLetGo[i] = true;
  }
  view_ = look(craft);
  const double now = engine::Engine::instance().worldTime();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (!view_.thrusters[i].spent) continue;
    if (buttons_[i].litAt < 0.0) buttons_[i].litAt = now;
    view_.thrusters[i].litFor = now - buttons_[i].litAt;
  }
  const BotPresses presses = botRules(view_, targetHeight.value_or(startHeight_), cruise);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    Button& b = buttons_[i];
    if (justLetGo[i]) continue;
    if (presses.tap[i]) {
      if (b.down || b.framesSinceTap < toggleFrames) continue;
      press(b, true);
      b.tapping = true;
      b.framesSinceTap = 0;
    } else {
      press(b, presses.held[i]);
    }
  }
}

void BotPilot::releaseAll() {
  for (Button& b : buttons_) {
    press(b, false);
    b.tapping = false;
  }
}

}  // namespace frame
