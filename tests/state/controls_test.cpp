// The player's controls: what a rebinding does to the set (bound, swapped within the controls
// that answer at the same moment, refused), and how the saved game's field reads back, its
// damaged entries falling back to the defaults.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/table.h"
#include "frame/tabletracked.h"
#include "state/controls.h"

namespace {

using state::Control;
using Outcome = state::Rebinding::Outcome;

// Checks rebinding and the stored form of the controls, starting each rebinding from
// defaultControls. A rebinding is made for the keyboard or for the pad, and the set is compared
// within two groups: the craft keys with pause, and confirm with back. A key may therefore serve
// in both groups; escape is pause's and back's by default. The second test covers the saved game's
// field, where writeControls and readControls must agree and a damaged part costs no more than
// itself.
TEST(Controls, ARebindingBindsSwapsOrRefuses) {
  struct Case {
    const char* name;
    Control control;
    bool pad;
    const char* key;
    Outcome outcome;
    std::optional<Control> other;  // the control that took the old key
    const char* otherGets;         // and the key it has afterwards
  } cases[] = {
      {"a free key", Control::CraftLeft, false, "k", Outcome::Bound, std::nullopt, ""},
      {"its own key", Control::CraftLeft, false, "q", Outcome::Unchanged, std::nullopt, ""},
      {"another craft key swaps", Control::CraftLeft, false, "o", Outcome::Swapped, Control::CraftMiddle, "q"},
      {"pause's key swaps with a craft key", Control::CraftRight, false, "escape", Outcome::Swapped, Control::Pause,
       "p"},
      {"back's key swaps with confirm", Control::Confirm, false, "escape", Outcome::Swapped, Control::Back, "return"},
      {"a menu key may also fly", Control::Pause, false, "return", Outcome::Bound, std::nullopt, ""},
      {"the arrows may fly", Control::CraftLeft, false, "up", Outcome::Bound, std::nullopt, ""},
      {"the arrows move the menus' focus", Control::Confirm, false, "down", Outcome::Refused, std::nullopt, ""},
      {"the screenshot key", Control::CraftMiddle, false, "f12", Outcome::Refused, std::nullopt, ""},
      {"the fullscreen key", Control::Back, false, "f11", Outcome::Refused, std::nullopt, ""},
      {"a free button", Control::CraftMiddle, true, "joystick x", Outcome::Bound, std::nullopt, ""},
      {"another craft button swaps", Control::CraftMiddle, true, "joystick l1", Outcome::Swapped, Control::CraftLeft,
       "joystick a"},
      {"confirm's button swaps with back", Control::Back, true, "joystick a", Outcome::Swapped, Control::Confirm,
       "joystick b"},
      {"a craft button may also confirm", Control::Confirm, true, "joystick r1", Outcome::Bound, std::nullopt, ""},
      {"the d-pad moves the menus' focus", Control::Back, true, "joystick up", Outcome::Refused, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state::Controls controls = state::defaultControls();
    // Works on controls in place; the result says what happened and which other control was
    // affected.
    const state::Rebinding result = state::rebind(controls, c.control, c.pad, c.key);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.other, c.other);
    // Looks at controls when called, after the rebinding, and at the half the case rebinds.
    const auto keyOf = [&](Control k) { return c.pad ? controls[k].pad : controls[k].key; };
    if (c.outcome == Outcome::Refused) {
      EXPECT_FALSE(result.why.empty());
      EXPECT_EQ(controls, state::defaultControls()) << "a refusal changes nothing";
      // The refused key was not bound, so the checks below do not apply.
      continue;
    }
    // Holds for Unchanged too: craft left asked for its own q and still has it.
    EXPECT_EQ(keyOf(c.control), c.key);
    if (c.other) {
      EXPECT_EQ(keyOf(*c.other), c.otherGets);
    }
    // Whatever happened, the controls that answer together never share a key.
    for (const auto& group : {std::vector{Control::CraftLeft, Control::CraftMiddle, Control::CraftRight, Control::Pause},
                              std::vector{Control::Confirm, Control::Back}})
      for (Control a : group)
        for (Control b : group)
          if (a != b) {
            // For example, craft right taking escape leaves pause with p, while back may still
            // hold escape, being in the other group.
            EXPECT_NE(keyOf(a), keyOf(b)) << state::controlName(a) << " and " << state::controlName(b);
          }
  }
}

TEST(Controls, TheSavedGamesFieldReadsBackAndDamageFallsBack) {
  // Written and read again: what the panel stores is what the game reads.
  state::Controls changed = state::defaultControls();
  changed[Control::CraftLeft] = {"k", "joystick x"};
  changed[Control::Back] = {"backspace", "joystick y"};
  frame::CTrackedTable saved;
  state::writeControls(saved, changed);
  EXPECT_EQ(state::readControls(saved), changed);
  // The defaults leave no field behind.
  state::writeControls(saved, state::defaultControls());
  // Read from the plain table, since a tracked record gives 0 for a missing field and would hide
  // that it is absent.
  EXPECT_TRUE(saved.getTable()->get("controls").isNil());

  // A nil argument leaves that half out, which is how a binding with one half is made.
  const auto binding = [](frame::Value key, frame::Value pad) {
    frame::TablePtr t = frame::newTable();
    t->set("key", key);
    t->set("pad", pad);
    return frame::Value(t);
  };
  // A controls field with a single entry, so the other controls have nothing stored.
  const auto record = [](const char* name, frame::Value entry) {
    frame::TablePtr t = frame::newTable();
    t->set(name, entry);
    return frame::Value(t);
  };
  // The two halves are checked apart: the number 7 as the key falls back to q while joystick x
  // beside it is kept. Capitals, a line break, 41 letters and a pad entry without a joystick name
  // each cost the half they stand in.
  const struct {
    const char* name;
    frame::Value field;
    state::Binding left;  // what craftLeft reads as
  } cases[] = {
      {"not a record", frame::Value("q"), {"q", "joystick l1"}},
      {"an entry that is not a binding", record("craftLeft", frame::Value(3)), {"q", "joystick l1"}},
      {"a key in capitals", record("craftLeft", binding(frame::Value("K"), frame::Value())), {"q", "joystick l1"}},
      {"a key with a control character", record("craftLeft", binding(frame::Value("k\n"), frame::Value())),
       {"q", "joystick l1"}},
      {"a key far too long", record("craftLeft", binding(frame::Value(std::string(41, 'k')), frame::Value())),
       {"q", "joystick l1"}},
      {"a keyboard key as the pad's", record("craftLeft", binding(frame::Value(), frame::Value("k"))),
       {"q", "joystick l1"}},
      {"a number as the key", record("craftLeft", binding(frame::Value(7), frame::Value("joystick x"))),
       {"q", "joystick x"}},
      {"only the key", record("craftLeft", binding(frame::Value("k"), frame::Value())), {"k", "joystick l1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame::CTrackedTable damaged;
    damaged.set("controls", c.field);
    const state::Controls read = state::readControls(damaged);
    EXPECT_EQ(read[Control::CraftLeft], c.left);
    // Pause has no entry in any of the cases, so it shows that damage to craft left does not
    // spread.
    EXPECT_EQ(read[Control::Pause], state::defaultControls()[Control::Pause]) << "the others keep their defaults";
  }
}

}  // namespace
