/*
 * Draws the controls panel and handles its input in the same pass, in one of two modes: the table
 * of bindings, or the step-by-step mapping of an unknown joystick while mappingStep_ is set. In
 * the table, a chosen cell sets capturing_, and a later frame's capture takes the first fitting
 * press, lets state::rebind judge it and writes the result to the saved game. In the mapping, raw
 * joystick presses collect in mapped_ until the last step hands them to the platform. Both modes
 * report through outcome_. Buttons are drawn first and acted on afterwards, so that the state
 * stays fixed while a frame is being drawn.
 */
#include "components/controlspanel.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "components/textbutton.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "frame/fonts.h"
#include "frame/sound.h"
#include "frame/util.h"
#include "platform/KeyNames.h"
#include "platform/Log.h"
#include "state/savedgame.h"

namespace frame {

using engine::Engine;

namespace {

constexpr float kTitleBoxX = -450.0f;
constexpr float kTitleBoxWidth = 900.0f;
constexpr float kTitleY = -500.0f;
constexpr float kTitleScale = 1.8f;
constexpr float kHeaderY = -400.0f;
constexpr float kHeaderScale = 1.0f;
constexpr float kFirstRowY = -340.0f;
// Six rows fit above the foot buttons: the last starts at -340 + 5 * 92 = 120 and ends at 198,
// while kFootY is 230. A seventh would run into them.
constexpr float kRowPitch = 92.0f;
constexpr float kLabelX = -490.0f;
constexpr float kLabelScale = 1.0f;
constexpr float kKeyX = -150.0f;
constexpr float kPadX = 180.0f;
constexpr float kCellWidth = 310.0f;
constexpr float kCellHeight = 78.0f;
constexpr float kCellScale = 0.9f;
constexpr float kFootY = 230.0f;
constexpr float kFootHeight = 100.0f;
constexpr float kFootScale = 1.1f;
constexpr float kFootWidth = 421.2f;
constexpr float kDefaultsX = -440.0f;
constexpr float kBackX = 19.0f;
constexpr float kNoteY = 345.0f;
constexpr float kOutcomeY = 385.0f;
constexpr float kNoteScale = 0.8f;
// Half of kFootWidth to the left of 0, which centres the mapping button under the two foot
// buttons.
constexpr float kMapX = -210.6f;
constexpr float kMapY = 425.0f;
constexpr float kMapHeight = 78.0f;
constexpr float kMapScale = 1.0f;
constexpr float kAskY = -300.0f;
constexpr float kAskScale = 1.3f;
constexpr float kProgressY = -200.0f;

// The buttons a mapping asks for, in turn: SDL's name and what the player is asked to press.
// The first is needed; the others may be skipped.
constexpr std::pair<const char*, const char*> kMappingSteps[] = {
    {"a", "A (confirm)"},          {"b", "B (back)"},         {"x", "X"},
    {"y", "Y"},                    {"back", "Back or Select"}, {"start", "Start (pause)"},
    {"leftshoulder", "Left shoulder"}, {"rightshoulder", "Right shoulder"}, {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},      {"dpleft", "D-pad left"},  {"dpright", "D-pad right"},
};
constexpr std::size_t kMappingStepCount = sizeof kMappingSteps / sizeof kMappingSteps[0];

// The order of the rows from top to bottom. The first entry's keyboard cell also gets the panel's
// main focus, so reordering moves that too.
constexpr state::Control kRows[] = {state::Control::CraftLeft, state::Control::CraftMiddle,
                                    state::Control::CraftRight, state::Control::Pause,
                                    state::Control::Confirm,    state::Control::Back};

// A controller's stick leans; it is not a button to bind.
bool isStick(const std::string& key) { return key.rfind("joystick stick ", 0) == 0; }

}  // namespace

void ControlsPanel::load(engine::ShaderPtr longButton, engine::ShaderPtr redButton) {
  longButton_ = std::move(longButton);
  redButton_ = std::move(redButton);
}

// capturingPad_ keeps its old value, which does no harm: it is read only while capturing_ is set,
// and both are set together.
void ControlsPanel::open() {
  open_ = true;
  capturing_.reset();
  mappingStep_.reset();
  mapped_.clear();
  outcome_.clear();
}

// Needs a running mapping, since it dereferences mappingStep_. A skipped step passes no source and
// leaves no entry, so mapped_ can be shorter than the list of steps.
void ControlsPanel::nextMappingStep(std::optional<std::string> source) {
  if (source) mapped_.emplace_back(kMappingSteps[*mappingStep_].first, *source);
  if (++*mappingStep_ < kMappingStepCount) return;
  mappingStep_.reset();
  platform::Platform& platform = Engine::instance().platform();
  // The name is fetched before the mapping is handed over, because a joystick that has just been
  // mapped may no longer be reported as unmapped.
  const std::optional<platform::Platform::UnmappedPad> pad = platform.unmappedPad();
  const std::string name = pad ? pad->name : std::string("The controller");
  // An empty text means success; otherwise it is the reason, shown to the player. Either way the
  // mapping is over by now and the table returns on the next frame.
  const std::string failed = platform.mapUnmappedPad(mapped_);
  outcome_ = failed.empty() ? name + " is mapped and works as a controller" : "Not mapped: " + failed;
  mapped_.clear();
}

void ControlsPanel::drawMapping() {
  Engine& engine = Engine::instance();
  const engine::Input& input = engine.input();
  const std::optional<platform::Platform::UnmappedPad> pad = engine.platform().unmappedPad();
  // Checked before anything is drawn, as the title below needs the joystick's name. What was
  // pressed so far is dropped, so a new mapping starts again at the first button.
  if (!pad || input.keyPressed("escape")) {
    outcome_ = pad ? "Mapping given up" : "The controller went before it was mapped";
    mappingStep_.reset();
    mapped_.clear();
    return;
  }
  // Several presses in one frame fill several steps, in the order the input reports them.
  for (const std::string& source : input.rawPadPresses()) {
    // One joystick input may stand for one button only. A repeated press names the button that has
    // it and leaves the step where it is.
    const auto used = std::find_if(mapped_.begin(), mapped_.end(), [&](const auto& e) { return e.second == source; });
    if (used != mapped_.end()) {
      // The inner search cannot miss, as the names in mapped_ come from kMappingSteps; its result
      // is therefore dereferenced unchecked.
      outcome_ = "That one is already " + std::string(std::find_if(std::begin(kMappingSteps), std::end(kMappingSteps),
                                                                    [&](const auto& step) { return used->first == step.first; })->second);
      continue;
    }
    outcome_.clear();
    nextMappingStep(source);
    // The last step has just ended the mapping, so mappingStep_ is empty and neither another press
    // nor the drawing below may use it.
    if (!mappingStep_) return;
  }

  engine::Gui& gui = engine.gui();
  gui.pushFontScale(gameFontNS, kTitleScale);
  drawString(gameFontNS, "Map a controller", kTitleBoxX, kTitleY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  gui.pushFontScale(gameFontNS, kHeaderScale);
  drawStringFit(gameFontNS, pad->name, kTitleBoxX, kHeaderY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  gui.pushFontScale(gameFontNS, kAskScale);
  drawStringFit(gameFontNS, std::string("Press ") + kMappingSteps[*mappingStep_].second, kTitleBoxX, kAskY,
                kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  gui.pushFontScale(gameFontNS, kHeaderScale);
  drawString(gameFontNS, std::to_string(*mappingStep_ + 1) + " of " + std::to_string(kMappingStepCount), kTitleBoxX,
             kProgressY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();

  const engine::GuiRect skip{kDefaultsX, kFootY, kFootWidth, kFootHeight};
  const engine::GuiRect cancel{kBackX, kFootY, kFootWidth, kFootHeight};
  const bool first = *mappingStep_ == 0;
  // The confirm button cannot be skipped: its picture fades and the focus passes it by.
  const platform::Color skipTint = first ? platform::Color{1.0f, 1.0f, 1.0f, 0.4f} : colors::WHITE;
  // The role only steers the focus; the test of first also discards a direct press on the faded
  // button, so the first step cannot be passed without an input.
  const bool skipped = drawTextButton("Skip", skip, skip, kFootScale, longButton_, skipTint,
                                      first ? engine::Focus::Skip : engine::Focus::Normal) &&
                       !first;
  const bool cancelled = drawTextButton("Cancel", cancel, cancel, kFootScale, redButton_);
  gui.pushFontScale(gameFontNS, kNoteScale);
  drawString(gameFontNS, first ? "Each button of the controller in turn; Escape gives up" : "Skip a button it lacks",
             kTitleBoxX, kNoteY, kTitleBoxWidth, 0.0f, "center");
  if (!outcome_.empty()) drawStringFit(gameFontNS, outcome_, kTitleBoxX, kOutcomeY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  // Acted on after the drawing, because both branches can empty mappingStep_, which the texts
  // above dereference. Cancel wins if both buttons report a press.
  if (cancelled) {
    keyBlop();
    outcome_ = "Mapping given up";
    mappingStep_.reset();
    mapped_.clear();
  } else if (skipped) {
    keyBlop();
    nextMappingStep(std::nullopt);
  }
}

std::string ControlsPanel::outcomeText(state::Control control, const std::string& shownKey,
                                       const std::string& shownOld, const state::Rebinding& result) {
  const std::string label = state::controlLabel(control);
  switch (result.outcome) {
    case state::Rebinding::Outcome::Bound:
      return label + ": " + shownKey;
    case state::Rebinding::Outcome::Unchanged:
      return label + " keeps " + shownKey;
    case state::Rebinding::Outcome::Swapped:
      // Swapped must come with other set, as it is dereferenced here. The other action receives
      // the key this one gave up, hence shownOld.
      return label + ": " + shownKey + " (swapped: " + state::controlLabel(*result.other) + " takes " + shownOld + ")";
    case state::Rebinding::Outcome::Refused:
      return shownKey + " not bound: " + result.why;
  }
  return {};
}

// Ends the wait on the first event that counts and otherwise leaves it running for the next frame.
// Escape is tested before the keys, so it cancels and can't be bound here.
void ControlsPanel::capture() {
  const engine::Input& input = Engine::instance().input();
  if (input.keyPressed("escape")) {
    capturing_.reset();
    outcome_ = "Nothing changed";
    return;
  }
  for (const engine::Touch& t : input.touches())
    if (t.began && t.id != engine::kPointerTouchId) {
      capturing_.reset();
      outcome_ = "Nothing changed";
      return;
    }
  for (const std::string& key : input.pressedKeys()) {
    // A press from the other kind of device is passed over, not refused: while a pad cell waits,
    // keyboard keys other than Escape change nothing and the wait goes on.
    if (engine::isControllerKey(key) != capturingPad_ || isStick(key)) continue;
    CTrackedTable& saved = state::savedgame();
    state::Controls controls = state::readControls(saved);
    const state::Binding& old = controls[*capturing_];
    // The old key's text is made before rebind, which changes controls; afterwards the same entry
    // would show the new key.
    const std::string shownOld = platform::keyDisplayName(capturingPad_ ? old.pad : old.key);
    const state::Rebinding result = state::rebind(controls, *capturing_, capturingPad_, key);
    // A refused key leaves the saved game unwritten, while its reason still reaches outcome_.
    if (result.outcome != state::Rebinding::Outcome::Refused) state::writeControls(saved, controls);
    outcome_ = outcomeText(*capturing_, platform::keyDisplayName(key), shownOld, result);
    platform::log("Controls:", state::controlName(*capturing_), capturingPad_ ? "pad" : "key", key, outcome_);
    capturing_.reset();
    return;
  }
}

void ControlsPanel::draw() {
  // The panel's texts push their scales, in white; what was set before the panel comes back
  // after it.
  engine::Gui& gui = Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.pushFontScale(gameFontNS, 1.0f);
  // The mode is chosen once per frame, so a mapping started or ended while drawing shows its
  // change on the next one.
  if (mappingStep_) {
    gui.focus().setScreen("options controller mapping");
    drawMapping();
  } else {
    drawTable();
  }
  gui.popFontScale();
  gui.popColor();
}

void ControlsPanel::drawTable() {
  Engine& engine = Engine::instance();
  engine::Gui& gui = engine.gui();
  // A press that came while waiting is the new key, not a move of the focus: the keys were
  // held back from the focus for this frame (below).
  const bool wasCapturing = capturing_.has_value();
  // Runs before the controls are read, so the table shows a new binding in the frame that made it.
  // wasCapturing stays true for that whole frame, even when the wait has ended.
  if (wasCapturing) capture();
  const state::Controls controls = state::readControls(state::savedgame());

  gui.pushFontScale(gameFontNS, kTitleScale);
  drawString(gameFontNS, "Controls", kTitleBoxX, kTitleY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  gui.pushFontScale(gameFontNS, kHeaderScale);
  drawString(gameFontNS, "Keyboard", kKeyX, kHeaderY, kCellWidth, 0.0f, "center");
  drawString(gameFontNS, "Controller", kPadX, kHeaderY, kCellWidth, 0.0f, "center");
  gui.popFontScale();

  // Lets just one cell start waiting per frame, should two report a press together.
  bool asked = false;
  float y = kFirstRowY;
  for (const state::Control control : kRows) {
    gui.pushFontScale(gameFontNS, kLabelScale);
    // The label gets what lies left of the keyboard column less a margin of 10: -150 + 490 - 10 =
    // 330. Longer names are fitted into it.
    drawStringFit(gameFontNS, state::controlLabel(control), kLabelX, y, kKeyX - kLabelX - 10.0f, kCellHeight, "left",
                  "middle");
    gui.popFontScale();
    for (const bool pad : {false, true}) {
      // An empty capturing_ equals no control, so no cell shows as waiting when nothing is
      // awaited.
      const bool waiting = capturing_ == control && capturingPad_ == pad;
      const state::Binding& binding = controls[control];
      const std::string label = waiting ? (pad ? "Press a button" : "Press a key")
                                        : platform::keyDisplayName(pad ? binding.pad : binding.key);
      const engine::GuiRect cell{pad ? kPadX : kKeyX, y, kCellWidth, kCellHeight};
      const engine::Focus role = control == kRows[0] && !pad ? engine::Focus::Main : engine::Focus::Normal;
      // Presses are ignored while a wait runs or has just ended, since the key being bound could
      // also confirm the focused cell and start another wait at once.
      if (drawTextButton(label, cell, cell, kCellScale, waiting ? redButton_ : longButton_, colors::WHITE, role) &&
          !wasCapturing && !asked) {
        keyBlop();
        capturing_ = control;
        capturingPad_ = pad;
        asked = true;
      }
    }
    y += kRowPitch;
  }

  const engine::GuiRect defaults{kDefaultsX, kFootY, kFootWidth, kFootHeight};
  const engine::GuiRect back{kBackX, kFootY, kFootWidth, kFootHeight};
  const bool restore = drawTextButton("Restore defaults", defaults, defaults, kFootScale, redButton_);
  // The Back control is ignored in those frames too: a key just bound to it, or the Escape that
  // ended the wait, would otherwise close the panel.
  const bool leave = drawTextButton("Back", back, back, kFootScale, longButton_) ||
                     (!wasCapturing && !asked && state::controlPressed(state::Control::Back));
  gui.pushFontScale(gameFontNS, kNoteScale);
  drawString(gameFontNS,
             capturing_ ? "Escape or a tap elsewhere keeps it as it is" : "Choose a key or a button, then press the new one",
             kTitleBoxX, kNoteY, kTitleBoxWidth, 0.0f, "center");
  if (!outcome_.empty()) drawStringFit(gameFontNS, outcome_, kTitleBoxX, kOutcomeY, kTitleBoxWidth, 0.0f, "center");
  gui.popFontScale();
  // A joystick no mapping knows can be mapped here.
  bool map = false;
  if (engine.platform().unmappedPad()) {
    const engine::GuiRect at{kMapX, kMapY, kFootWidth, kMapHeight};
    map = drawTextButton("Map a controller", at, at, kMapScale, longButton_);
  }
  if (capturing_) {
    // The next frame's keys are the new binding's: none moves or confirms the focus.
    static const engine::FocusKeys kNone{{}, {}, {}, {}, {}};
    gui.setFocusKeys(kNone);
    return;
  }
  // The wait ended in this frame, so a press on a foot button belongs to that and is dropped.
  if (wasCapturing) return;
  if (map) {
    keyBlop();
    // Step 0 switches draw to the mapping from the next frame on. Clearing outcome_ keeps an old
    // rebinding message from showing there.
    mappingStep_ = 0;
    mapped_.clear();
    outcome_.clear();
  } else if (restore) {
    // Replaces the bindings in the saved game at once, without asking; the table shows them on the
    // next frame.
    keyBlop();
    state::writeControls(state::savedgame(), state::defaultControls());
    outcome_ = "The game's own keys and buttons again";
    platform::log("Controls: defaults");
  } else if (leave) {
    keyBlop();
    open_ = false;
  }
}

}  // namespace frame
