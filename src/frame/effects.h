#pragma once
// The sound-effect catalogue: every short sound of the game by name, each with one or more
// sample files of which one is picked at random whenever the effect plays.

#include <map>
#include <string>
#include <vector>

namespace frame {

struct Effect {
  std::vector<std::string> samples;  // paths under "data/sounds/", without extension
  // A hero's voice says one thing at a time: while its last play still sounds, a new play is
  // not voiced (a hero thrown about the craft would otherwise stack a dozen cries at once).
  bool oneVoice = false;
};

// The catalogue, filled once at start-up and read-only afterwards. Iterated in name order.
const std::map<std::string, Effect>& effects();
// The named effect, or null for a name the catalogue lacks.
const Effect* findEffect(const std::string& name);

}  // namespace frame
