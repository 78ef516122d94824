#pragma once
// The automation script: one command per line, '#' starts a comment. Parsing is separate from
// running so that a script with an error is refused before the game starts, with its line.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace frame::script {

struct Command {
  std::string name;               // "frames", "tap", ...
  std::vector<std::string> args;  // the words after the name, checked against the command table
  int line = 0;                   // 1-based line of the script
};

struct ParseResult {
  std::vector<Command> commands;
  std::string error;  // empty when the script parsed; otherwise "line N: ..."
};

// Parses a whole script text against the command table.
ParseResult parse(const std::string& text);

// The argument kinds a command word may take.
// OptNumber: a number that may be left out, together with every argument after it.
// X, Y: a GUI coordinate, either a number or measured from a screen edge: "left+N" or
// "right-N" across, "top+N" or "bottom-N" down (N a number; the sign may be either).
// Size: "WxH", two whole numbers of pixels.
enum class Arg { Int, Number, OptNumber, X, Y, Size, Word, Phase, UpDown, OnOff, ConnectDisconnect, Op, Rest, OptRest };

struct CommandSpec {
  const char* name;
  std::vector<Arg> args;  // Rest takes the rest of the line as one argument; OptRest too, and may be empty
  const char* help;
};

// The command table, in documentation order.
const std::vector<CommandSpec>& commandTable();

// The GUI coordinate a checked X or Y word names on a screen whose edges along that axis lie at
// low and high (left and right, or top and bottom).
float coordinate(const std::string& word, float low, float high);

// Looks a dotted path up in a dump ("savedgame.hiscore", "states.0", "log.#" for a size).
// Null when a step does not exist.
const nlohmann::json* lookup(const nlohmann::json& dump, const std::string& path, nlohmann::json& scratch);
// Compares a dumped value with a script's literal; the message says why it failed.
bool compare(const nlohmann::json* actual, const std::string& op, const std::string& literal, std::string& message);


}  // namespace frame::script
