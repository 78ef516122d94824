#include "app/botpilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "components/runrules.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Units.h"
#include "entities/gadget.h"
#include "entities/burnthruster.h"
#include "entities/jointcomponent.h"
#include "entities/thrustline.h"
#include "entities/vehicleowner.h"

namespace frame {

namespace {

constexpr double unitsPerMetre = engine::kUnitsPerMetre;
// The climb asked for: this many units per second for each unit below the aim, within the
// limits below; and how quickly the craft should reach that climb (1 / seconds).
constexpr double climbGain = 1.2;
constexpr double maxClimb = 3000.0;
constexpr double climbResponse = 4.0;
// How quickly the craft should reach the forward speed asked for (1 / seconds).
constexpr double speedResponse = 1.5;
// The turn asked for to come back to the craft's pose: per radian off it and per radian per
// second of spin.
constexpr double poseGain = 12.0;
constexpr double spinGain = 6.0;
// The most a craft that steers by turning leans forward or back, radians.
constexpr double cruiseLean = 0.3;
// A craft turned this far from its pose (radians) lies over.
constexpr double overturnedTilt = 0.6;
// Weights of the misses in the choice of held thrusters: the climb counts most, the forward
// speed less, the pose by its turn in units of turnScale rad/s²; each thruster held costs a
// little (fuel), a running propeller more, and switching one a little (it takes a moment to
// answer).
constexpr double forwardWeight = 0.3;
constexpr double turnWeight = 1.0;
constexpr double turnScale = 10.0;
constexpr double holdCost = 0.01;
constexpr double switchCost = 0.05;
// A propeller runs for twenty seconds and lifts little: kept for turning the craft.
constexpr double spinCost = 0.2;
// One-shot thrusters: one whose push runs this close to the centre of mass (world units) is lit
// alone; two whose turns cancel to within pairSlack of each, pushing within pairAngle (cosine)
// of the same way, are lit as a pair.
constexpr double aloneLever = 40.0;
constexpr double pairSlack = 0.3;
constexpr double pairAngle = 0.94;
// A fall is caught when the hero would come within catchMargin of his resting height over the
// ground by the time the push comes (and a little after).
constexpr double catchMargin = 150.0;
constexpr double catchLead = 0.3;
// A lift is wanted this far below the aim, a push along the course below this share of the
// speed asked for.
constexpr double liftShortfall = 400.0;
constexpr double slowShare = 0.4;
constexpr double stopShare = 0.1;
// No craft seats its hero higher than this over its lowest point.
constexpr double maxRestAbove = 450.0;
// Seconds a craft is left to settle before its first one-shot thruster is lit.
constexpr double settleSeconds = 0.5;
// Touch identifiers of the bot's fingers, one per button; far from a player's and the pointer's.
constexpr int firstTouchId = 3000;

double wrapAngle(double a) {
  a = std::fmod(a + std::numbers::pi, 2.0 * std::numbers::pi);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a - std::numbers::pi;
}

bool usable(const ThrusterView& t) { return t.attached && t.fuel > 0.0; }
bool sustained(const ThrusterView& t) { return t.kind == ThrusterKind::Held || t.kind == ThrusterKind::Toggled; }

// A one-shot thruster lit alone, or a pair lit together.
struct Unit {
  std::vector<std::size_t> members;
  double pushX = 0.0, pushY = 0.0;  // N, world axes
  double delay = 0.0;
};

std::vector<Unit> oneShotUnits(const CraftView& view) {
  std::vector<std::size_t> ready;
  for (std::size_t i = 0; i < view.thrusters.size(); ++i) {
    const ThrusterView& t = view.thrusters[i];
    if (t.kind == ThrusterKind::OneShot && usable(t) && !t.spent) ready.push_back(i);
  }
  std::vector<Unit> units;
  std::vector<bool> used(view.thrusters.size(), false);
  const auto unitOf = [&view](std::vector<std::size_t> members) {
    Unit u;
    for (std::size_t i : members) {
      const ThrusterView& t = view.thrusters[i];
      u.pushX += t.push * t.dirX;
      u.pushY += t.push * t.dirY;
      u.delay = std::max(u.delay, t.delay);
    }
    u.members = std::move(members);
    return u;
  };
  for (std::size_t i : ready)
    if (std::abs(view.thrusters[i].lever) <= aloneLever) {
      units.push_back(unitOf({i}));
      used[i] = true;
    }
  for (std::size_t a : ready) {
    if (used[a]) continue;
    const ThrusterView& ta = view.thrusters[a];
    for (std::size_t b : ready) {
      if (b == a || used[b]) continue;
      const ThrusterView& tb = view.thrusters[b];
      const double biggest = std::max(std::abs(ta.lever), std::abs(tb.lever));
      const bool cancels = ta.lever * tb.lever < 0.0 &&
                           std::abs(ta.lever * ta.push + tb.lever * tb.push) <= pairSlack * biggest * std::max(ta.push, tb.push);
      const bool alike = ta.dirX * tb.dirX + ta.dirY * tb.dirY >= pairAngle;
      if (cancels && alike) {
        units.push_back(unitOf({a, b}));
        used[a] = used[b] = true;
        break;
      }
    }
  }
  return units;
}

}  // namespace

ThrusterKind thrusterKind(const std::string& className) {
  if (className == "CGadgetThrust" || className == "CGadgetSodacan") return ThrusterKind::OneShot;
  if (className == "CGadgetTurbine") return ThrusterKind::Held;
  if (className == "CGadgetPropeller") return ThrusterKind::Toggled;
  return ThrusterKind::Other;
}

BotPresses botRules(const CraftView& view, const BotAim& aim, double stuckFor) {
  const std::size_t n = view.thrusters.size();
  BotPresses out{std::vector<bool>(n, false), std::vector<bool>(n, false)};
  const double g = view.gravity;
  const double weight = view.mass * g / unitsPerMetre;  // N
  const double rest = aim.ground + view.restAbove;

  // What the craft should do now.
  const double wantedClimb = std::clamp((aim.height - view.height) * climbGain, -maxClimb, maxClimb);
  const double wantedUp = std::clamp((wantedClimb - view.climb) * climbResponse, -1.5 * g, 3.0 * g);
  const double wantedForward = std::clamp((aim.speed - view.speed) * speedResponse, -g, g);
  // A craft that can turn itself with its held thrusters leans into the way it should go:
  // forward (clockwise) while slower than asked for, back while faster.
  bool turnsLeft = false, turnsRight = false;
  for (const ThrusterView& t : view.thrusters)
    if (sustained(t) && usable(t) && std::abs(t.lever) > aloneLever) (t.lever > 0.0 ? turnsLeft : turnsRight) = true;
  const double pose = turnsLeft && turnsRight && aim.speed > 0.0
                          ? -std::clamp((aim.speed - view.speed) / aim.speed, -1.0, 1.0) * cruiseLean
                          : 0.0;
  const double wantedTurn = -poseGain * (view.tilt - pose) - spinGain * view.spin;

  // The held and switched thrusters: the set that comes nearest.
  // On a craft lying over, one that points less than fifteen degrees above the horizon, or any
  // once the craft has turned over, cannot lift it: it is let be, as the end-of-run rule counts
  // it.
  std::vector<std::size_t> free;
  const bool over = std::abs(view.tilt) > overturnedTilt;
  const bool turnedOver = std::abs(view.tilt) > overturnedAngle;
  for (std::size_t i = 0; i < n; ++i) {
    const ThrusterView& t = view.thrusters[i];
    const bool lifts = t.kind == ThrusterKind::Toggled || ((t.dirY >= liftingPushUp || !over) && !turnedOver);
    if (sustained(t) && usable(t) && lifts) free.push_back(i);
  }
  double best = 1e300;
  unsigned bestSet = 0;
  for (unsigned set = 0; set < (1u << free.size()); ++set) {
    double fx = 0.0, fy = 0.0, torque = 0.0, cost = 0.0;
    for (std::size_t k = 0; k < free.size(); ++k) {
      const ThrusterView& t = view.thrusters[free[k]];
      const bool on = (set >> k) & 1u;
      if (t.kind == ThrusterKind::Toggled && on != t.burning) cost += switchCost;
      if (!on) continue;
      fx += t.push * t.dirX;
      fy += t.push * t.dirY;
      torque += t.push * t.lever / unitsPerMetre;
      cost += t.kind == ThrusterKind::Toggled ? spinCost : holdCost;
    }
    const double up = fy / view.mass * unitsPerMetre - g;
    const double forward = fx / view.mass * unitsPerMetre;
    const double turn = torque / view.inertia;
    cost += std::pow((up - wantedUp) / g, 2.0) + forwardWeight * std::pow((forward - wantedForward) / g, 2.0) +
            turnWeight * std::pow((turn - wantedTurn) / turnScale, 2.0);
    if (cost < best) best = cost, bestSet = set;
  }
  double sustainedLift = 0.0, sustainedForward = 0.0;
  for (std::size_t k = 0; k < free.size(); ++k) {
    const ThrusterView& t = view.thrusters[free[k]];
    const bool on = (bestSet >> k) & 1u;
    if (t.kind == ThrusterKind::Held)
      out.held[free[k]] = on;
    else
      out.tap[free[k]] = on != t.burning;
    sustainedLift += std::max(t.push * t.dirY, 0.0);
    sustainedForward += std::max(t.push * t.dirX, 0.0);
  }

  // One-shot thrusters: one lighting at a time; the partner of a pair just lit follows at once.
  const std::vector<Unit> units = oneShotUnits(view);
  bool lighting = false;
  for (const ThrusterView& t : view.thrusters) lighting |= t.kind == ThrusterKind::OneShot && t.burning;
  if (lighting) {
    for (std::size_t i = 0; i < n; ++i) {
      const ThrusterView& t = view.thrusters[i];
      if (t.kind != ThrusterKind::OneShot || !t.burning) continue;
      for (std::size_t j = 0; j < n; ++j) {
        const ThrusterView& o = view.thrusters[j];
        if (j == i || o.kind != ThrusterKind::OneShot || o.spent || !usable(o)) continue;
        const bool partner = t.lever * o.lever < 0.0 && std::abs(t.lever) > aloneLever && std::abs(o.lever) > aloneLever &&
                             t.dirX * o.dirX + t.dirY * o.dirY >= pairAngle;
        if (partner) out.tap[j] = true;
      }
    }
    return out;
  }
  // A craft just put down settles a moment (its hero sinks into his seat) before anything is lit.
  if (units.empty() || view.seenFor < settleSeconds) return out;

  bool otherFuel = false;
  for (const ThrusterView& t : view.thrusters) otherFuel |= sustained(t) && usable(t);
  const bool last = !otherFuel && units.size() == 1;
  const auto pick = [&units](auto score) -> const Unit* {
    const Unit* chosen = nullptr;
    double top = 0.0;
    for (const Unit& u : units) {
      const double s = score(u);
      if (s > top) top = s, chosen = &u;
    }
    return chosen;
  };
  const Unit* light = nullptr;
  // A fall to catch before the ground, reckoning with the time the push takes to come.
  const auto heightAfter = [&view, g](double t) { return view.height + view.climb * t - 0.5 * g * t * t; };
  const bool falling = view.climb < -200.0;
  if (falling && sustainedLift < 1.1 * weight) {
    const Unit* catcher = pick([&](const Unit& u) {
      return heightAfter(u.delay + catchLead) < rest + catchMargin && u.pushY > 0.8 * weight ? u.pushY : 0.0;
    });
    light = catcher;
  }
  // A lift where nothing held can give it.
  if (!light && !last && view.height < aim.height - liftShortfall && view.climb < 100.0 && sustainedLift < 1.1 * weight)
    light = pick([&](const Unit& u) { return u.pushY > 0.3 * std::hypot(u.pushX, u.pushY) ? u.pushY : 0.0; });
  // A push along the course for a craft that has come to a stop; one that about carries the
  // craft's weight keeps it low, off the ground and under the walls. The last one-shot thruster
  // of a craft with nothing else ends the run once burnt: it waits until the craft has nearly
  // stopped.
  const double slow = (last ? stopShare : slowShare) * aim.speed;
  if (!light && aim.speed > 0.0 && view.speed < slow && sustainedForward < 0.25 * weight) {
    const auto forward = [](const Unit& u) { return u.pushX > 0.3 * std::hypot(u.pushX, u.pushY) ? u.pushX : 0.0; };
    light = pick([&](const Unit& u) { return u.pushY >= 0.6 * weight && u.pushY <= 1.2 * weight ? forward(u) : 0.0; });
    if (!light) light = pick([&](const Unit& u) { return u.pushY <= 1.2 * weight ? forward(u) : 0.0; });
    if (!light) light = pick(forward);
  }
  // Stuck: whatever moves the craft on, the last one too.
  if (!light && stuckFor > stuckSeconds)
    light = pick([](const Unit& u) { return std::max(u.pushX, 0.0) + 0.5 * std::max(u.pushY, 0.0) + 1.0; });
  if (light)
    for (std::size_t i : light->members) out.tap[i] = true;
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
  startHeight_ = craft.tobbin->so->worldPosition().y;
  learnedAt_ = engine::Engine::instance().worldTime();
  buttons_.clear();
  int index = 0;
  for (const auto& entry : craft.orderedGadgetList) {
    const entities::CGadget& part = *entry.gadget;
    Button b;
    b.object = part.so;
    b.kind = thrusterKind(part.getName());
    b.key = part.buttonHardware;
    b.touchX = part.buttonX + part.buttonSize / 2.0f;
    b.touchY = part.buttonY + part.buttonSize / 2.0f;
    b.touchId = firstTouchId + index++;
    b.startAngle = part.so ? part.so->worldAngle() : 0.0;
    buttons_.push_back(b);
  }
}

CraftView BotPilot::look(const entities::VehicleOwner& craft) const {
  engine::Engine& engine = engine::Engine::instance();
  CraftView view;
  const entities::CGadget& hero = *craft.tobbin;
  view.x = hero.so->worldPosition().x;
  view.height = hero.so->worldPosition().y;
  if (hero.body && hero.body->inWorld()) {
    view.climb = hero.body->velocity().y;
    view.speed = hero.body->velocity().x;
  }
  view.gravity = -engine.physics().gravity().y * engine::kStandardGravity * unitsPerMetre;

  // The craft is the largest set of parts still held together by joints.
  // Each part's index by the name of its object (of parts sharing a name, the last), in a list
  // sorted by name and index.
  std::vector<std::pair<std::string_view, std::size_t>> byName;
  byName.reserve(craft.gadgets.size());
  for (std::size_t i = 0; i < craft.gadgets.size(); ++i)
    if (craft.gadgets[i]->so) byName.emplace_back(craft.gadgets[i]->so->name(), i);
  std::sort(byName.begin(), byName.end());
  const auto indexOf = [&byName](std::string_view name) -> std::optional<std::size_t> {
    const auto after = std::upper_bound(byName.begin(), byName.end(), name,
                                        [](std::string_view n, const auto& entry) { return n < entry.first; });
    if (after == byName.begin() || std::prev(after)->first != name) return std::nullopt;
    return std::prev(after)->second;
  };
  std::vector<std::size_t> group(craft.gadgets.size());
  std::iota(group.begin(), group.end(), 0);
  const auto root = [&group](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::vector<bool> joined(craft.gadgets.size(), false);
  for (const engine::ObjectPtr& object : craft.vehicleJoints) {
    const auto* weld = entities::CJointComponent::find(*object, "weld");
    if (!weld || weld->broken()) continue;
    const std::optional<std::size_t> a = indexOf(weld->firstObject()), b = indexOf(weld->secondObject());
    if (!a || !b) continue;
    joined[*a] = joined[*b] = true;
    group[root(*a)] = root(*b);
  }
  // Each group's size under its root's index; of groups alike in size, the lowest root's.
  std::vector<int> sizes(craft.gadgets.size(), 0);
  for (std::size_t i = 0; i < craft.gadgets.size(); ++i)
    if (joined[i]) ++sizes[root(i)];
  std::size_t craftGroup = craft.gadgets.size();
  int largest = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g)
    if (sizes[g] > largest) largest = sizes[g], craftGroup = g;
  const auto inCraft = [&](const entities::CGadget* part) {
    for (std::size_t i = 0; i < craft.gadgets.size(); ++i)
      if (craft.gadgets[i].get() == part) return joined[i] && root(i) == craftGroup;
    return false;
  };

  // Its weight and balance, the hero in his seat included.
  double mass = 0.0;
  engine::Vec2 centre{0.0f, 0.0f};
  std::vector<const engine::RigidBody*> bodies;
  for (const auto& part : craft.gadgets)
    if (part->body && part->body->inWorld() && (part.get() == craft.tobbin || inCraft(part.get())))
      bodies.push_back(part->body);
  for (const engine::RigidBody* body : bodies) {
    mass += body->mass();
    centre = centre + body->worldCenter() * body->mass();
  }
  if (mass > 0.0) {
    centre = centre * static_cast<float>(1.0 / mass);
    view.mass = mass;
    double inertia = 0.0;
    for (const engine::RigidBody* body : bodies) {
      const engine::Vec2 r = body->worldCenter() - centre;
      inertia += body->inertia() + body->mass() * (r.x * r.x + r.y * r.y) / (unitsPerMetre * unitsPerMetre);
    }
    view.inertia = std::max(inertia, 1e-3);
  }

  const double dt = engine.fixedStep();
  double tiltSum = 0.0, spinSum = 0.0, allTilt = 0.0;
  int tiltCount = 0;
  for (std::size_t i = 0; i < craft.orderedGadgetList.size(); ++i) {
    const entities::CGadget* part = craft.orderedGadgetList[i].gadget;
    ThrusterView t;
    t.kind = buttons_[i].kind;
    t.attached = part->so && inCraft(part);
    t.burning = entities::pushingNow(*part);
    t.fuel = entities::usableFuel(*part);
    if (const auto* oneShot = dynamic_cast<const entities::CBurnThruster*>(part)) {
      t.spent = oneShot->state != entities::BurnState::off;
      t.delay = oneShot->delay;
      t.burn = oneShot->power > 0.0 ? oneShot->fuel / oneShot->power : 0.0;
    }
    if (const auto line = entities::thrustLine(*part)) {
      t.dirX = line->direction.x;
      t.dirY = line->direction.y;
      t.lever = entities::leverAbout(*line, centre);
    }
    t.push = entities::pushStrength(*part, view.climb, dt);
    view.thrusters.push_back(t);
    if (!part->so) continue;
    const double turned = wrapAngle(part->so->worldAngle() - buttons_[i].startAngle);
    allTilt += turned;
    if (t.attached) {
      tiltSum += turned;
      if (part->body && part->body->inWorld()) spinSum += part->body->angularVelocity();
      ++tiltCount;
    }
  }
  // The parts still on the craft tell its pose; with none left, whatever is there.
  if (tiltCount > 0) {
    view.tilt = tiltSum / tiltCount;
    view.spin = spinSum / tiltCount;
  } else if (!craft.orderedGadgetList.empty()) {
    view.tilt = allTilt / static_cast<double>(craft.orderedGadgetList.size());
  }
  return view;
}

CraftView BotPilot::see(const entities::VehicleOwner& craft) const {
  if (!craft.tobbin || !craft.tobbin->so || !knows(craft)) return view_;
  const std::uint64_t frame = engine::Engine::instance().frameNumber();
  if (!looked_ || looked_->craft != &craft || looked_->frame != frame) looked_ = Looked{&craft, frame, look(craft)};
  return looked_->view;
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

void BotPilot::fly(const entities::VehicleOwner& craft, std::optional<BotAim> aim, double stuckFor) {
  if (!craft.tobbin || !craft.tobbin->so || craft.orderedGadgetList.empty()) {
    releaseAll();
    view_ = CraftView{};
    return;
  }
  const bool learning = !knows(craft);
  if (learning) {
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
  // Letting go of taps only queues events: the craft shows what see() saw this frame, unless
  // the bot has just learnt it anew (its buttons' starting angles tell the tilt).
  const std::uint64_t frame = engine::Engine::instance().frameNumber();
  if (!learning && looked_ && looked_->craft == &craft && looked_->frame == frame)
    view_ = std::move(looked_->view);
  else
    view_ = look(craft);
  looked_.reset();
  view_.seenFor = engine::Engine::instance().worldTime() - learnedAt_;
  BotAim hover;
  hover.height = startHeight_;
  const BotAim& flying = aim ? *aim : hover;
  // Where the hero sat over the ground when the bot first saw the craft standing (on a post
  // under a craft he sits higher, but the craft lands on the ground).
  if (flying.ground > -1e8) view_.restAbove = std::clamp(startHeight_ - flying.ground, 0.0, maxRestAbove);
  const BotPresses presses = botRules(view_, flying, stuckFor);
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
