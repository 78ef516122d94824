/*
 * Turns the running program's state into one JSON value and the simulated part of it into a 64-bit
 * hash. buildDump gathers engine, saved game, screen, replay, audio, store and log readings,
 * leaning on small helpers that each build one section. stateHash takes just the scene tree and
 * the game state table, so wall-clock, audio or log differences don't reach it. Both walk the
 * scene through objectJson, so a field added there changes the hash as well as the dump.
 */
#include "app/dump.h"

#include <cmath>

#include "components/replayplayer.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/sound/SoundEnvironment.h"
#include "frame/Screen.h"
#include "frame/tablejson.h"
#include "platform/Log.h"
#include "services/replays.h"
#include "services/servicesdump.h"
#include "state/cloud.h"
#include "state/gamestate.h"
#include "state/savedgame.h"
#include "state/store.h"

namespace frame {

using nlohmann::json;

namespace {

// Rounds to a millionth so that the dump reads well and hashes the same on every run.
double tidy(double v) { return std::round(v * 1e6) / 1e6; }

// Walks the tree depth first. Children and components are arrays, so their order counts: the same
// objects in another order give another text and another hash.
json objectJson(const engine::SceneObject& o) {
  // Position and angle are in world terms, so moving a parent shows in its children's entries too.
  // Rounding keeps six decimals: 0.12345678 is written as 0.123457.
  const engine::Vec3 p = o.worldPosition();
  json j = {{"name", o.name()},
            {"position", {tidy(p.x), tidy(p.y), tidy(p.z)}},
            {"angle", tidy(o.worldAngle())}};
  json components = json::array();
  for (const auto& c : o.components()) components.push_back(c->className());
  if (!components.empty()) j["components"] = components;
  // A body that is not in the physics world is left out, so a missing "body" key means either no
  // rigid body or one outside the simulation.
  if (const auto* body = o.get<engine::RigidBody>(); body && body->inWorld()) {
    const engine::Vec2 v = body->velocity();
    j["body"] = {{"dynamic", body->dynamic()}, {"velocity", {tidy(v.x), tidy(v.y)}}};
  }
  json children = json::array();
  // A child that is out of the scene is dropped along with its whole subtree, since the recursion
  // never enters it.
  for (const auto& child : o.children())
    if (child->inScene()) children.push_back(objectJson(*child));
  if (!children.empty()) j["children"] = children;
  return j;
}

json screenJson() {
  json j = {{"width", Screen.width},
            {"height", Screen.height},
            {"min", {Screen.min.x, Screen.min.y}},
            {"max", {Screen.max.x, Screen.max.y}}};
  if (Screen.aspect) j["aspect"] = *Screen.aspect;
  if (Screen.UI) j["UI"] = {{"width", Screen.UI->width}, {"height", Screen.UI->height}};
  return j;
}

// The fields of the game state's controller, or null while it does not exist.
json controllerJson() {
  // The cast yields null both for an empty entry and for an object that is not Dumpable; either
  // way the section becomes JSON null.
  const auto* controller = dynamic_cast<const Dumpable*>(state::gamestate().get("gpcontroller").object());
  return controller ? controller->dumpFields() : json();
}

json iapsJson() {
  // Starting from an explicit object makes an empty product list print as {} instead of null.
  json j = json::object();
  for (const auto& [id, product] : state::IAPS())
    j[id] = {{"id", product.id}, {"price", product.price}, {"localprice", product.localprice}};
  return j;
}

json storeJson(const platform::Store& store) {
  json pending = json::array();
  for (const platform::PendingPurchase& p : store.pending())
    pending.push_back({{"transaction", p.transaction}, {"product", p.product}});
  return {{"available", store.available()}, {"pending", pending}};
}

// Whether the cloud is enabled, and the last notification the merge handled (none: null).
json cloudJson() {
  // Stays JSON null unless a notice fills it below.
  json last;
  if (const auto& notice = state::lastCloudNotice())
    last = {{"event", notice->event}, {"key", notice->key}, {"outcome", state::cloudOutcomeName(notice->outcome)}};
  return {{"enabled", state::cloudEnabled()}, {"last", last}};
}

}  // namespace

json buildDump() {
  engine::Engine& engine = engine::Engine::instance();
  json dump;
  dump["frame"] = engine.frameNumber();
  dump["time"] = tidy(engine.worldTime());
  dump["gamestate"] = tableToJson(state::gamestate().getTable());
  dump["savedgame"] = tableToJson(state::savedgame().getTable());
  dump["states"] = stackToJson(state::gamestate().get("states"));
  dump["controller"] = controllerJson();
  dump["Screen"] = screenJson();
  dump["cloud"] = cloudJson();
  dump["scene"] = engine.scene().root() ? objectJson(*engine.scene().root()) : json();
  json joints = json::array();
  for (const engine::Joint* joint : engine.physics().joints()) {
    const engine::Vec2 a = joint->anchorA(), b = joint->anchorB();
    // Indexed by the joint kind's numeric value, so the names must keep the enum's order, and a
    // new kind needs its name here or the lookup runs past the array.
    const char* kinds[] = {"weld", "revolute", "wheel"};
    joints.push_back({{"kind", kinds[static_cast<int>(joint->kind())]},
                      {"broken", joint->isBroken()},
                      {"load", tidy(joint->load())},
                      {"threshold", joint->breakThreshold()},
                      {"anchorA", {tidy(a.x), tidy(a.y)}},
                      {"anchorB", {tidy(b.x), tidy(b.y)}}});
  }
  dump["joints"] = joints;
  dump["replays"] = services::replays().dumpJson();
  const ReplayPlayer& player = replayPlayer();
  const ReplayPlayer::Result& played = player.result();
  dump["playback"] = {{"active", player.active()},
                      {"frame", player.frame()},
                      {"frames", player.frameCount()},
                      {"paused", player.paused()},
                      {"speed", player.speed()},
                      {"name", played.name},
                      {"finished", played.finished},
                      {"matched", played.matched},
                      {"score", played.score},
                      {"problem", played.problem}};
  dump["services"] = services::servicesDump();
  const engine::Gui& gui = engine.gui();
  dump["focus"] = {{"index", gui.focus().focusIndex()}, {"shown", gui.focusShown()}};
  // The rectangle is read only while something has focus; otherwise the "rect" key is absent,
  // though index and shown are still written.
  if (gui.focus().hasFocus()) {
    const engine::GuiRect& r = gui.focus().focusedRect();
    dump["focus"]["rect"] = {tidy(r.x), tidy(r.y), tidy(r.width), tidy(r.height)};
  }
  const platform::MixReport mix = engine.sound().mixReport();
  dump["audio"] = {{"frames", mix.frames},
                   {"overBeforeLimiter", mix.overBeforeLimiter},
                   {"limited", mix.limited},
                   {"clipped", mix.clipped},
                   {"peakBeforeLimiter", tidy(mix.peakBeforeLimiter)},
                   {"peak", tidy(mix.peak)}};
  dump["IAPS"] = iapsJson();
  dump["store"] = storeJson(engine.platform().store());
  json log = json::array();
  for (const auto& line : platform::recentLogLines()) log.push_back(line);
  dump["log"] = log;
  return dump;
}

std::uint64_t stateHash() {
  engine::Engine& engine = engine::Engine::instance();
  // The local variable does not hide the state namespace, because a name before :: is looked up
  // among namespaces and types only. JSON objects keep their keys sorted, so the order of
  // insertion here does not affect the text.
  json state = {{"scene", engine.scene().root() ? objectJson(*engine.scene().root()) : json()},
                {"gamestate", tableToJson(state::gamestate().getTable())}};
  // FNV-1a over the canonical text.
  std::uint64_t h = 1469598103934665603ull;
  // The text is compact, and invalid UTF-8 is replaced, where the default handler would throw.
  // Reading bytes as unsigned keeps values above 127 from being sign-extended into the upper bits
  // of the hash.
  for (unsigned char c : state.dump(-1, ' ', false, json::error_handler_t::replace)) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace frame
