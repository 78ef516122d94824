/*
 * Plays a scripted lesson as one long function that sleeps and waits between its steps. launch
 * hands run to the scheduler; run starts animations of circle and camera, which go on by
 * themselves while it sleeps, and puts up bubbles whose signals it waits for. Script and
 * animations are tied together by their durations alone, so a changed time in one needs a look at
 * the other. end can stop the script in the middle, which is why the animations and a reference to
 * the current bubble are members and not locals of run.
 */
#include "components/firstruntour.h"

#include <memory>
#include <optional>
#include <string>

#include "components/memberproperties.h"
#include "components/menucontroller.h"
#include "components/textbubble.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/easing.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"
#include "frame/taskthread.h"
#include "platform/Log.h"
#include "state/gamestate.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kOpenRadius = 2000.0f;
constexpr float kCraftRadius = 200.0f;
constexpr float kRocketRadius = 120.0f;
constexpr float kTourPeepAlpha = 0.7f;
// The HUD draws the thruster buttons this far above the bottom edge.
constexpr float kButtonRowAboveBottom = 330.0f;
constexpr float kBubbleBelowCircle = 32.0f;
// Where the camera goes to show the craft up close, relative to its parent.
constexpr float kCloseCameraBelowHero = 250.0f;
constexpr float kCloseCameraZ = 1500.0f;
// Every bubble of the tour, and every later one unless its caller says otherwise.
constexpr float kTourBubbleScale = 1.6f;
constexpr float kTourBubbleHeight = 173.0f;
constexpr engine::Vec2 kTourBubbleMargin{16.0f, 64.0f};

// A bubble of the tour and its object, kept until the tour is done with it.
struct TourBubble {
  // Valid only as long as keep holds the bubble's object.
  CTextBubble* bubble = nullptr;
  engine::ObjectPtr keep;
};

}  // namespace

FirstRunTour::FirstRunTour(CMenuController& game) : game_(game) {}

// Defined here because the header only declares CAction, and unique_ptr needs the full type to
// delete it.
FirstRunTour::~FirstRunTour() = default;

void FirstRunTour::launch() {
  // A weak reference lets the task notice that the controller's object is gone without keeping it
  // alive.
  std::weak_ptr<engine::SceneObject> self;
  if (game_.object()) self = game_.object()->shared();
  task_ = mthread().run([this, self] { run(self); }, "launchTutorial");
}

void FirstRunTour::end() {
  if (!task_) return;
  // The task is stopped before anything it uses is cleared, so it cannot put up another bubble or
  // start another animation afterwards.
  if (task_->state() != CThread::State::Finished) mthread().kill(task_);
  task_.reset();
  if (const engine::ObjectPtr bubble = bubble_.lock()) core::destroy(bubble);
  bubble_.reset();
  center_.reset();
  radius_.reset();
  camera_.reset();
  // A tour that ran through or gave up has already set the flag to false, and then the peep-hole
  // is left as it is. The flag must be read before the next line clears it.
  if (state::gamestate().get("tutor").boolean()) game_.peepHole().drawPeep = false;
  state::gamestate().set("tutor", false);
}

// A value that is not given leaves its animation alone, so centre and radius can move on different
// schedules. A given one replaces the action held before.
void FirstRunTour::peep(std::optional<engine::Vec2> to, std::optional<float> radius, double seconds,
                        double (*easing)(double)) {
  if (to) {
    center_ = std::make_unique<CAnimatePropertyAction>(std::make_shared<BorrowedProperties>(game_.peepHole()), "peepPos",
                                                       engine::Value{*to}, seconds, easing);
    center_->start();
  }
  if (radius) {
    radius_ = std::make_unique<CAnimatePropertyAction>(std::make_shared<BorrowedProperties>(game_.peepHole()), "peepRadius",
                                                       engine::Value{double{*radius}}, seconds, easing);
    radius_->start();
  }
}

void FirstRunTour::run(const std::weak_ptr<engine::SceneObject>& self) {
  Engine& engine = Engine::instance();
  CMenuController& c = game_;
  CTrackedTable& game = state::gamestate();
  game.set("tutor", true);
  engine.physics().setGravity({0.0f, 0.0f});

  // Two entries are needed because the steps below read indices 0 and 1 directly. Giving up undoes
  // the flag and the gravity set above.
  if (!c.tobbin || !c.tobbin->so || c.orderedGadgetList.size() < 2) {
    platform::logLine("The tour needs a craft with its hero and two buttons; the run goes on without it");
    game.set("tutor", false);
    engine.physics().setGravity(entities::CGadget::flightGravity);
    return;
  }

  // The tour's tasks outlive nothing: once the controller is gone they stop at their next wake.
  const auto hold = [&self](double seconds) {
    sleep(seconds);
    return !self.expired();
  };
  // False means the controller is gone, so callers return at once and touch nothing of it.
  const auto waitFor = [&self](CSignal& signal) {
    mthread().wait(signal);
    return !self.expired();
  };
  const auto toGui = [&c](engine::Vec3 world) {
    const engine::Camera* view = c.camera ? c.camera->get<engine::Camera>() : nullptr;
    return view ? view->worldToGui(world) : engine::Vec2{};
  };
  const auto moveCamera = [this, &c](engine::Vec3 to, double seconds) {
    if (!c.camera) return;
    camera_ = std::make_unique<CMoveAction>(c.camera, to, seconds, EASING_INOUT);
    camera_->start();
  };

  const engine::Vec3 hero = c.tobbin->so->worldPosition();
  const engine::Vec3 rocket1 = c.orderedGadgetList[0].gadget->getSceneObject()->worldPosition();
  const engine::Vec3 rocket2 = c.orderedGadgetList[1].gadget->getSceneObject()->worldPosition();
  // The centres of the first two buttons: half a width in from the left and down from the row's
  // top, the second one width plus padding further right, the same spacing the HUD uses.
  const float buttonY = Screen.max.y - kButtonRowAboveBottom + c.gadgetButtonWidth / 2.0f;
  const engine::Vec2 button1{c.gadgetButtonPosX + c.gadgetButtonWidth / 2.0f, buttonY};
  const engine::Vec2 button2{button1.x + c.gadgetButtonWidth + c.gadgetButtonPadding, buttonY};
  // Converted once, before the camera moves, and used to place the bubbles for the whole tour. The
  // rockets are converted at each use, since the camera stands elsewhere by then.
  const engine::Vec2 craft = toGui(hero);

  // The circle starts wide open at 2000 and closes to 200 round the craft while the task sleeps
  // for the same 1.5 seconds.
  c.peepHole().show(craft, kOpenRadius, kTourPeepAlpha);
  peep(std::nullopt, kCraftRadius, 1.5, EASING_OUT);
  if (!hold(1.5)) return;

  const float uiWidth = Screen.UI ? static_cast<float>(Screen.UI->width) : Screen.max.x - Screen.min.x;
  // These are static and so stay in force after the tour. They must be set before the first bubble
  // is made.
  CTextBubble::defaults = {kTourBubbleScale, uiWidth, kTourBubbleHeight, kTourBubbleMargin};
  // Just below the circle round the craft.
  const auto say = [this, &craft](const std::string& text) {
    TextBubbleOptions options;
    options.x = Screen.min.x;
    options.y = craft.y + kCraftRadius + kBubbleBelowCircle;
    options.text = text;
    options.waitTouch = true;
    // Removal is left to the script, which calls remove when a step is done.
    options.noRemove = true;
    TourBubble made;
    made.bubble = CTextBubble::create(options);
    made.keep = made.bubble->object()->shared();
    // Lets end find the bubble after the task has been stopped.
    bubble_ = made.keep;
    made.bubble->start();
    return made;
  };
  // Bubbles whose tap is also the one that ends them: wait for the end unless it came already.
  const auto finished = [&waitFor](const TourBubble& said) {
    // The circle's moves can outlast the bubble: the rocket step sleeps for 3.8 seconds, and the
    // player may have tapped by then. Without the test the script would wait for a signal that has
    // already come.
    if (said.bubble->finish && !waitFor(*said.bubble->finish)) return false;
    said.bubble->remove();
    return true;
  };

  {
    // Here the first tap moves on, even while the text still types.
    const TourBubble said = say("This is your flying machine");
    if (!waitFor(said.bubble->touch)) return;
    said.bubble->remove();
  }

  // Opening takes 1.5 seconds but the sleep is 1.0, so the camera sets off while the circle is
  // still growing.
  peep(std::nullopt, kOpenRadius, 1.5, EASING_OUT);
  if (!hold(1.0)) return;
  // Noted before the camera moves, for the way back at the end.
  const engine::Vec3 cameraRest = c.camera ? c.camera->position() : engine::Vec3{};
  moveCamera({hero.x, hero.y - kCloseCameraBelowHero, kCloseCameraZ}, 1.5);
  // The half second after the 1.5 second move lets the camera settle before the rockets' places on
  // screen are worked out.
  if (!hold(1.5) || !hold(0.5)) return;

  {
    const TourBubble said = say("Your craft has two rocket engines");
    // The circle jumps to the rocket while wide open, so it closes there and does not slide over
    // from the craft.
    c.peepHole().peepPos = toGui(rocket1);
    peep(toGui(rocket1), kRocketRadius, 1.5, EASING_INOUT);
    if (!hold(1.8)) return;
    // No radius is given, so the circle keeps the 120 it has just reached and only slides across.
    peep(toGui(rocket2), std::nullopt, 1.0, EASING_INOUT);
    if (!hold(1.0)) return;
    peep(toGui(rocket1), std::nullopt, 1.0, EASING_INOUT);
    if (!hold(1.0) || !finished(said)) return;
  }
  {
    const TourBubble said = say("The left button fires the left rocket");
    peep(button1, kCraftRadius, 1.5, EASING_INOUT);
    if (!hold(2.0)) return;
    // The move takes 1.5 seconds and the sleep 1.8, which leaves the circle resting on the rocket
    // for 0.3 seconds.
    peep(toGui(rocket1), kRocketRadius, 1.5, EASING_INOUT);
    if (!hold(1.8)) return;
    peep(button1, kCraftRadius, 1.5, EASING_INOUT);
    if (!hold(1.5) || !finished(said)) return;
  }
  {
    const TourBubble said = say("The right button fires the right rocket");
    // The circle is still at radius 200 from the left button, so it only needs to slide.
    peep(button2, std::nullopt, 0.7, EASING_INOUT);
    if (!hold(1.2)) return;
    peep(toGui(rocket2), kRocketRadius, 1.5, EASING_INOUT);
    if (!hold(1.8)) return;
    peep(button2, kCraftRadius, 1.5, EASING_INOUT);
    if (!hold(1.5) || !finished(said)) return;
  }
  {
    const TourBubble said = say("Try to balance the craft by firing the rockets appropriately");
    if (!finished(said)) return;
  }

  // Circle and camera go back together within the one second slept below.
  peep(std::nullopt, kOpenRadius, 1.0, EASING_INOUT);
  moveCamera(cameraRest, 1.0);
  if (!hold(1.0)) return;

  // Reached only when every step ran through, so a tour cut short does not count as played.
  state::savedgame().set("tutorPlayed", true);
  game.set("tutor", false);
  bubble_.reset();
  c.peepHole().drawPeep = false;
  engine.physics().setGravity(entities::CGadget::flightGravity);
  // Wakes the hero's body, which may have fallen asleep while the world held still.
  if (c.tobbin && c.tobbin->body) c.tobbin->body->applyForceToCenter({0.0f, 0.0f});
}

}  // namespace frame
