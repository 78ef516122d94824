#pragma once
// JSON views of the game's tables for the state dump: a table whose keys are exactly 1..n is a
// JSON array, any other a JSON object (number keys written as text). A table met again on the
// way down (a cycle) is written as the text "<cycle>", one met again elsewhere (shared) as
// "<shared>" after its first place; game objects as "<object>".

#include <nlohmann/json.hpp>

#include "frame/table.h"

namespace frame {

// What a game object adds to the dump when the game state refers to it (the game controller).
class Dumpable {
 public:
  virtual ~Dumpable() = default;
  virtual nlohmann::json dumpFields() const = 0;
};

nlohmann::json tableToJson(const TablePtr& table);
nlohmann::json valueToJson(const Value& value);
// The state stack (a stack table with its list "_et", bottom first) as an array.
nlohmann::json stackToJson(const Value& stack);

}  // namespace frame
