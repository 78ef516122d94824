/*
 * Builds the table of sound effects on the first call of effects() and serves later calls from the
 * same object. findEffect() searches that table and returns a pointer into it, so its results stay
 * valid as long as the table does.
 */
#include "frame/effects.h"

namespace frame {

namespace {

// Numbers start at 1 and are padded to two digits: a stem ending in "fx_crash_" with count 4 gives
// fx_crash_01 to fx_crash_04. From 10 on no zero is added, and a count of 0 gives an empty list.
std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(stem + (i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

std::map<std::string, Effect> buildCatalogue() {
  const std::string d = "data/sounds/";
  // The optional second value sets oneVoice; an entry without it keeps the default false.
  return {
      {"bonus_item", {{d + "fx_bonus_achievement"}}},
      {"coin_stash", {{d + "fx_coin_stash"}}},
      {"unlock_item", {{d + "fx_unlock_item"}}},
      {"button_click", {{d + "fx_button_click_01"}}},
      {"insert_gadget", {{d + "fx_insert_gadget_01"}}},
      {"tobbin_ohyeah", {{d + "fx_tobbin_ohyeah"}}},
      {"doviro_woohoo", {{d + "fx_doviro_woohoo"}}},
      {"tobbin_ouch", {numbered(d + "fx_tobbin_ouch_", 8), true}},
      {"doviro_ouch", {numbered(d + "fx_doviro_ouch_", 4), true}},
      {"turbine_end", {{d + "fx_turbine_end"}}},
      {"turbine_loop", {{d + "fx_turbine_loop"}}},
      {"rocket", {{d + "fx_rocket_02"}}},
      {"crash", {numbered(d + "fx_crash_", 4)}},
      {"wood_knock", {numbered(d + "fx_knock_wood_", 3)}},
      {"box_knock", {numbered(d + "fx_knock_box_", 2)}},
      {"steel_knock", {numbered(d + "fx_knock_steel_", 2)}},
      {"propeller_start", {{d + "fx_propeller_start"}}},
      {"propeller_end", {{d + "fx_propeller_end"}}},
      {"propeller_loop", {{d + "fx_propeller_loop"}}},
      // Ours: the crack and roll of thunder with the lightning of a touch-down.
      {"thunder", {{d + "fx_thunder"}}},
  };
}

}  // namespace

const std::map<std::string, Effect>& effects() {
  static const std::map<std::string, Effect> catalogue = buildCatalogue();
  return catalogue;
}

const Effect* findEffect(const std::string& name) {
  auto it = effects().find(name);
  return it == effects().end() ? nullptr : &it->second;
}

}  // namespace frame
