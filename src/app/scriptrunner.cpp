/*
 * Plays parsed commands into the running game, one call of beforeFrame() per frame. Commands run
 * in order until one asks for time, by a frame count, a world time to reach or an action queued
 * for the next frame; the others follow one another within the same call. Input goes through the
 * platform as events or virtual devices, while state is read through the dump function. A failing
 * command stores its reason with its script line, and from then on the runner reports failure.
 * Argument words are trusted to have passed parse().
 */
#include "app/scriptrunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "entities/craftcatalogue.h"
#include "app/bot.h"
#include "frame/core.h"
#include "entities/vehiclefile.h"
#include "app/flytest.h"
#include "frame/Screen.h"
#include "platform/Log.h"
#include "services/houseadvert.h"

namespace frame::script {

using nlohmann::json;

namespace {
// Frames a window resize is given before the script goes on.
constexpr int kWindowSettleFrames = 3;
// Frames a virtual controller's coming or going is given before the script goes on.
constexpr int kPadSettleFrames = 2;

// Stick axes run from -1 to 1. "pad" takes its words as free text, so the parser has not checked
// them and the number test is made here.
bool isNumberWord(const std::string& w) {
  char* end = nullptr;
  const double d = std::strtod(w.c_str(), &end);
  return !w.empty() && end == w.c_str() + w.size() && std::isfinite(d) && std::fabs(d) <= 1.0;
}
}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, std::vector<Command> commands, DumpFn dump,
                           SystemEventFn systemEvent)
    : engine_(engine), commands_(std::move(commands)), dump_(std::move(dump)), systemEvent_(std::move(systemEvent)) {}

// Scripts speak in GUI units but the platform's events carry screen positions, hence the
// conversion. A phase other than began or moved counts as ended.
void ScriptRunner::sendTouch(const std::string& phase, int id, float guiX, float guiY) {
  const engine::Vec2 screen = engine_.gui().guiToScreen({guiX, guiY});
  platform::Event e;
  e.kind = platform::Event::Kind::Touch;
  e.touchId = id;
  e.phase = phase == "began" ? platform::TouchPhase::Began
            : phase == "moved" ? platform::TouchPhase::Moved
                               : platform::TouchPhase::Ended;
  e.x = screen.x;
  e.y = screen.y;
  engine_.platform().pushEvent(e);
}

// The edges are read when the command runs, so after a window resize the same "right-20" can name
// another point.
float ScriptRunner::guiX(const std::string& word) { return coordinate(word, Screen.min.x, Screen.max.x); }

float ScriptRunner::guiY(const std::string& word) { return coordinate(word, Screen.min.y, Screen.max.y); }

ScriptRunner::Status ScriptRunner::beforeFrame() {
  if (!failure_.empty()) return Status::Failed;
  if (finished_) return Status::Finished;
  // Queued releases run before the waits are looked at, so a tap or press lasts exactly one frame
  // even when the commands after it wait for longer.
  while (!nextFrame_.empty()) {
    nextFrame_.front()();
    nextFrame_.pop_front();
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return Status::Running;
  }
  if (waitUntil_ >= 0.0) {
    // The tolerance keeps rounding in the summed world time from costing an extra frame. A
    // negative waitUntil_ means that no time is awaited.
    if (engine_.worldTime() + 1e-9 < waitUntil_) return Status::Running;
    waitUntil_ = -1.0;
  }
  while (next_ < commands_.size()) {
    // next_ moves on before the command runs, so a command that waits is not run again on the next
    // call.
    const Command& c = commands_[next_++];
    if (!execute(c)) return Status::Failed;
    if (finished_) return Status::Finished;
    if (waitFrames_ > 0 || waitUntil_ >= 0.0 || !nextFrame_.empty()) {
      // The frame about to run counts as the first one. "frames 3" sets 3 and leaves 2 here; the
      // next two calls take it to 0, and the call after the third frame goes on with the script.
      if (waitFrames_ > 0) --waitFrames_;
      return Status::Running;
    }
  }
  finished_ = true;
  return Status::Finished;
}

// Returns the reason for a failure, or nothing on success; execute() adds the script line. The
// extra word is read so that a third value can be noticed.
std::optional<std::string> ScriptRunner::padCommand(const std::string& verb, const std::string& rest) {
  platform::Platform& p = engine_.platform();
  std::istringstream words(rest);
  std::string first, second, extra;
  words >> first >> second >> extra;
  if (verb == "connect" || verb == "disconnect") {
    if (!first.empty()) return "pad " + verb + " takes nothing more";
    if (!(verb == "connect" ? p.attachVirtualController() : p.detachVirtualController()))
      return "the virtual controller cannot " + verb;
    // SDL announces the device at its next look at the joysticks; the game opens it then.
    waitFrames_ = kPadSettleFrames;
    return std::nullopt;
  }
  if (verb == "unknown") {
    if (!first.empty()) return "pad unknown takes nothing more";
    if (!p.attachVirtualUnknownPad()) return "the virtual unknown pad cannot connect";
    waitFrames_ = kPadSettleFrames;
    return std::nullopt;
  }
  if (verb == "raw") {
    if (first.empty() || !second.empty()) return "pad raw takes one input (b3, h0.1)";
    if (!p.setVirtualRawInput(first, true)) return "the virtual unknown pad has no input '" + first + "' (or is not connected)";
    // The input goes down now and is let go before the next frame. The name is copied into the
    // action because the local is gone by then.
    nextFrame_.push_back([this, first] { engine_.platform().setVirtualRawInput(first, false); });
    return std::nullopt;
  }
  if (verb == "stick") {
    if (!isNumberWord(first) || !isNumberWord(second) || !extra.empty()) return "pad stick takes X Y, each -1 to 1";
    if (!p.setVirtualStick(std::strtof(first.c_str(), nullptr), std::strtof(second.c_str(), nullptr)))
      return "no virtual controller to lean the stick of";
    waitFrames_ = 1;
    return std::nullopt;
  }
  if (verb != "down" && verb != "up" && verb != "press") return "pad takes connect, disconnect, down, up, press, stick, unknown or raw";
  // The whole rest is the button's name, so a name with blanks in it arrives unbroken.
  const std::string name = rest;
  if (!p.setVirtualButton(name, verb != "up")) return "the virtual controller has no button '" + name + "' (or is not connected)";
  // A press needs no wait of its own: the queued release is enough to make beforeFrame() hand over
  // the frame. Down and up queue nothing and so ask for one frame.
  if (verb == "press")
    nextFrame_.push_back([this, name] { engine_.platform().setVirtualButton(name, false); });
  else
    waitFrames_ = 1;
  return std::nullopt;
}

// Returns false when the command failed, with failure_ set by the helper below. A command that
// needs the game to react sets a wait or queues an action; one that leaves both alone lets the
// next command run in the same frame.
bool ScriptRunner::execute(const Command& c) {
  const auto& a = c.args;
  auto fail = [&](const std::string& why) {
    failure_ = "script line " + std::to_string(c.line) + ": " + why;
    return false;
  };
  if (c.name == "frames") {
    // A negative count becomes 0, which means no wait at all.
    waitFrames_ = std::max(0, std::stoi(a[0]));
  } else if (c.name == "seconds") {
    waitUntil_ = engine_.worldTime() + std::strtod(a[0].c_str(), nullptr);
  } else if (c.name == "touch") {
    sendTouch(a[0], std::stoi(a[1]), guiX(a[2]), guiY(a[3]));
    waitFrames_ = 1;
  } else if (c.name == "tap") {
    // Converted once, so the touch ends at the GUI point where it began even if the edges change
    // in between.
    const float x = guiX(a[0]), y = guiY(a[1]);
    sendTouch("began", 0, x, y);
    nextFrame_.push_back([this, x, y] { sendTouch("ended", 0, x, y); });
  } else if (c.name == "key" || c.name == "press") {
    const bool press = c.name == "press";
    // "press" has the name as its sole argument, while "key" has down or up in front of it.
    const std::string name = press ? a[0] : a[1];
    platform::Event e;
    e.kind = (press || a[0] == "down") ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp;
    e.name = name;
    engine_.platform().pushEvent(e);
    if (press)
      nextFrame_.push_back([this, name] {
        platform::Event up;
        up.kind = platform::Event::Kind::KeyUp;
        up.name = name;
        engine_.platform().pushEvent(up);
      });
    else
      waitFrames_ = 1;
  } else if (c.name == "controller") {
    platform::Event e;
    e.kind = a[0] == "connect" ? platform::Event::Kind::ControllerAdded : platform::Event::Kind::ControllerRemoved;
    e.touchId = 1000;  // the scripted controller's instance id
    engine_.platform().pushEvent(e);
    waitFrames_ = 1;
  } else if (c.name == "pad") {
    if (const std::optional<std::string> why = padCommand(a[0], a[1])) return fail(*why);
  } else if (c.name == "event") {
    systemEvent_(a[0]);
  } else if (c.name == "screenshot") {
    if (!engine_.platform().renderer().saveScreenshot(a[0])) return fail("cannot write screenshot " + a[0]);
    platform::log("Screenshot", a[0]);
  } else if (c.name == "dump") {
    std::ofstream out(a[0]);
    // Stored texts may hold any bytes: what is not UTF-8 is written as U+FFFD.
    out << dump_().dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    // A file that could not be opened leaves the stream in a failed state, so this one test after
    // writing catches it too.
    if (!out) return fail("cannot write dump " + a[0]);
  } else if (c.name == "expect") {
    // The dump needs a name of its own: lookup() returns a pointer into it or into scratch, and
    // compare() reads through that pointer.
    const json dumped = dump_();
    json scratch;
    std::string why;
    if (!compare(lookup(dumped, a[0], scratch), a[1], a[2], why))
      return fail("expect " + a[0] + " " + a[1] + " " + a[2] + " failed: " + a[0] + " " + why);
  } else if (c.name == "scene") {
    if (!engine_.platform().files().exists(a[0])) return fail("no scene " + a[0]);
    frame::core::replaceScene(a[0]);
  } else if (c.name == "ground") {
    flyTestStand().setGround(std::strtof(a[0].c_str(), nullptr));
  } else if (c.name == "vehicle") {
    std::optional<engine::Vec2> offset;
    // The parser lets X and Y through together or not at all, so the size is 1 or 3. Without them
    // the offset stays empty.
    if (a.size() == 3) offset = engine::Vec2{std::strtof(a[1].c_str(), nullptr), std::strtof(a[2].c_str(), nullptr)};
    // A catalogue craft is seen from its run distance; any other file from the default one.
    const auto& ids = entities::supportedVehicles();
    const auto it = std::find(ids.begin(), ids.end(), a[0]);
    // vehicleInfo() is given a number starting at 1: the second id in the list has index 1 and is
    // asked for as 2.
    const double distance =
        it == ids.end() ? entities::VehicleInfo{}.runCameraDistance()
                        : entities::vehicleInfo(static_cast<int>(it - ids.begin()) + 1).runCameraDistance();
    if (!engine_.platform().files().exists(entities::vehicleFilePath(a[0]))) return fail("no vehicle " + a[0]);
    flyTestStand().loadCraft(a[0], offset, distance);
  } else if (c.name == "store") {
    platform::StoreSandbox* sandbox = engine_.platform().store().sandbox();
    if (!sandbox) return fail("store commands need the sandbox store (--store sandbox)");
    std::istringstream words(a[1]);
    std::string first, second, extra;
    words >> first >> second >> extra;
    // "store next approve" leaves second empty, and a further word is refused. For an event,
    // second is the optional ID and may be empty, so there the third word is tested instead.
    if (a[0] == "next" && second.empty()) {
      if (first == "approve") {
        sandbox->queueOutcome(platform::StoreOutcome::Approve);
      } else if (first == "cancel") {
        sandbox->queueOutcome(platform::StoreOutcome::Cancel);
      } else if (first == "fail") {
        sandbox->queueOutcome(platform::StoreOutcome::Fail);
      } else {
        return fail("store next wants approve, cancel or fail, not " + first);
      }
    } else if (a[0] == "event" && extra.empty()) {
      sandbox->raise(first, second);
    } else {
      return fail("store wants next approve|cancel|fail or event NAME [ID]");
    }
  } else if (c.name == "debugdraw") {
    engine_.setDebugDraw(a[0] == "on");
  } else if (c.name == "bot") {
    if (!bot_) return fail("no bot in this game");
    bot_->setFlying(a[0] == "on");
  } else if (c.name == "window") {
    int width = 0, height = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "800x600" converts two values, while "800x600a" converts
    // three and is refused.
    if (std::sscanf(a[0].c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)
      return fail("window wants WIDTHxHEIGHT in pixels, not " + a[0]);
    platform::Platform& p = engine_.platform();
    // The old size must be read before the resize, since the test below tells an ignored request
    // by an unchanged size.
    const int oldWidth = p.screenWidth(), oldHeight = p.screenHeight();
    p.resizeWindow(width, height);
    // Headless there is no window system to wait for: a screen that did not change at once stays.
    if (p.headless() && p.screenWidth() == oldWidth && p.screenHeight() == oldHeight)
      platform::log("window", a[0], "ignored: the headless screen keeps its start size");
    // The window system answers a frame or two later; the screen events follow its answer.
    waitFrames_ = kWindowSettleFrames;
  } else if (c.name == "dialog") {
    if (!engine_.platform().answerDialog(std::stoi(a[0]))) return fail("no dialog waits with a button " + a[0]);
    waitFrames_ = 1;
  } else if (c.name == "advert") {
    if (a[0] != "close") return fail("advert takes close");
    if (!services::houseAdvert().close()) return fail("no house advert can be closed now");
    waitFrames_ = 1;
  } else if (c.name == "quit") {
    // beforeFrame() looks at this flag right after the command, so what follows quit in the script
    // does not run.
    finished_ = true;
  }
  return true;
}

}  // namespace frame::script
