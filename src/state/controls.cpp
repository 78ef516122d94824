#include "state/controls.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "frame/table.h"
#include "platform/Log.h"
#include "state/savedgame.h"

namespace state {

namespace {

struct ControlInfo {
  const char* name;
  const char* label;
  Binding defaults;
};

// The defaults are the keys the game always had: Q, O, P and L1, A, R1 for the craft; Escape
// and Start pause; Return and A confirm; Escape and B go back.
const std::array<ControlInfo, kControlCount>& table() {
  static const std::array<ControlInfo, kControlCount> kTable{{
      {"craftLeft", "Left button", {"q", "joystick l1"}},
      {"craftMiddle", "Middle button", {"o", "joystick a"}},
      {"craftRight", "Right button", {"p", "joystick r1"}},
      {"pause", "Pause", {"escape", "joystick menu 1"}},
      {"confirm", "Confirm", {"return", "joystick a"}},
      {"back", "Back", {"escape", "joystick b"}},
  }};
  return kTable;
}

const char* const kField = "controls";

// The controls read last, and for which frame and saved-game record; writing forgets them.
// The focus keys are those of the controls.
struct Cache {
  Controls controls = defaultControls();
  engine::FocusKeys keys = focusKeysFor(controls);
  std::uint64_t frame = ~std::uint64_t{0};
  const frame::Table* record = nullptr;
  bool unset = false;  // read from a saved game without controls: the defaults
};

// The saved game keeps no controls of its own (absent, or 0 as a field cleared to 0 reads).
bool unsetField(const frame::Value& field) { return field.isNil() || (field.isNumber() && field.number() == 0.0); }
Cache& cache() {
  static Cache c;
  return c;
}

// A key name as the platform writes them: lower case, printable, short.
bool isKeyName(const frame::Value& v) {
  if (!v.isText()) return false;
  const std::string& s = v.text();
  if (s.empty() || s.size() > 40) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

}  // namespace

const char* controlName(Control c) { return table()[static_cast<std::size_t>(c)].name; }
const char* controlLabel(Control c) { return table()[static_cast<std::size_t>(c)].label; }

Controls defaultControls() {
  Controls out;
  for (std::size_t i = 0; i < kControlCount; ++i) out.bindings[i] = table()[i].defaults;
  return out;
}

Controls readControls(const frame::CTrackedTable& saved) {
  Controls out = defaultControls();
  const frame::Value field = saved.get(kField);
  if (unsetField(field)) return out;
  const frame::TablePtr record = field.table();
  if (!record) {
    platform::log("Controls: the saved game's controls are not a record; the defaults stand");
    return out;
  }
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const frame::Value entry = record->get(table()[i].name);
    if (entry.isNil()) continue;
    const frame::TablePtr binding = entry.table();
    if (!binding) {
      platform::log("Controls: not a binding:", table()[i].name);
      continue;
    }
    const frame::Value key = binding->get("key"), pad = binding->get("pad");
    if (isKeyName(key)) out.bindings[i].key = key.text();
    else if (!key.isNil()) platform::log("Controls: not a key name:", table()[i].name, "key");
    if (isKeyName(pad) && engine::isControllerKey(pad.text())) out.bindings[i].pad = pad.text();
    else if (!pad.isNil()) platform::log("Controls: not a controller button:", table()[i].name, "pad");
  }
  return out;
}

void writeControls(frame::CTrackedTable& saved, const Controls& controls) {
  cache().record = nullptr;
  if (controls == defaultControls()) {
    saved.set(kField, frame::Value{});
    return;
  }
  frame::TablePtr record = frame::newTable();
  for (std::size_t i = 0; i < kControlCount; ++i) {
    frame::TablePtr binding = frame::newTable();
    binding->set("key", controls.bindings[i].key);
    binding->set("pad", controls.bindings[i].pad);
    record->set(table()[i].name, binding);
  }
  saved.set(kField, record);
}

const Controls& controls() {
  // Read once per frame at most: the saved game may be replaced (a cloud copy) or changed.
  Cache& c = cache();
  const std::uint64_t frame = engine::Engine::instance().frameNumber();
  const frame::Table* record = savedgame().getTable().get();
  if (frame != c.frame || record != c.record) {
    // Without controls of its own the saved game has nothing to read again: the defaults stay.
    static const engine::FieldHandle field(kField);
    const bool unset = unsetField(savedgame().get(field));
    if (!unset || !c.unset) {
      Controls read = readControls(savedgame());
      if (read != c.controls) {
        c.controls = std::move(read);
        c.keys = focusKeysFor(c.controls);
      }
    }
    c.unset = unset;
    c.frame = frame;
    c.record = record;
  }
  return c.controls;
}

const engine::FocusKeys& focusKeys() {
  controls();
  return cache().keys;
}

engine::FocusKeys focusKeysFor(const Controls& controls) {
  engine::FocusKeys keys;
  keys.confirm = {controls[Control::Confirm].key, controls[Control::Confirm].pad};
  bool spaceTaken = false;
  for (const Binding& b : controls.bindings) spaceTaken = spaceTaken || b.key == "space";
  if (!spaceTaken) keys.confirm.push_back("space");
  return keys;
}

namespace {

// Controls that answer at the same moment: the craft's and pause in a run, confirm and back on
// the menus.
bool inRun(Control c) { return c != Control::Confirm && c != Control::Back; }

bool movesFocus(const std::string& key) {
  const engine::FocusKeys moves;
  for (const auto* list : {&moves.up, &moves.down, &moves.left, &moves.right})
    for (const std::string& k : *list)
      if (k == key) return true;
  return false;
}

}  // namespace

Rebinding rebind(Controls& controls, Control c, bool pad, const std::string& key) {
  std::string& mine = pad ? controls[c].pad : controls[c].key;
  if (key == mine) return {Rebinding::Outcome::Unchanged, std::nullopt, ""};
  if (!pad && (key == "f11" || key == "f12"))
    return {Rebinding::Outcome::Refused, std::nullopt, key == "f11" ? "F11 is the window's fullscreen key"
                                                                   : "F12 is the window's screenshot key"};
  if (!inRun(c) && movesFocus(key))
    return {Rebinding::Outcome::Refused, std::nullopt, "that key moves the focus on the menus"};
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const Control other = static_cast<Control>(i);
    std::string& theirs = pad ? controls.bindings[i].pad : controls.bindings[i].key;
    if (other == c || theirs != key || inRun(other) != inRun(c)) continue;
    theirs = mine;
    mine = key;
    return {Rebinding::Outcome::Swapped, other, ""};
  }
  mine = key;
  return {Rebinding::Outcome::Bound, std::nullopt, ""};
}

bool controlKeyPressed(Control c) { return engine::Engine::instance().input().keyPressed(controls()[c].key); }
bool controlPadPressed(Control c) { return engine::Engine::instance().input().keyPressed(controls()[c].pad); }
bool controlPressed(Control c) { return controlKeyPressed(c) || controlPadPressed(c); }

const std::string& hintKey(Control c) {
  const engine::Input& input = engine::Engine::instance().input();
  const bool pad = input.controllerCount() > 0 && input.lastDevice() != engine::InputDevice::Keyboard;
  return pad ? controls()[c].pad : controls()[c].key;
}

}  // namespace state
