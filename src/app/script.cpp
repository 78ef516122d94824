/*
 * Turns script text into checked commands and gives the runner the helpers to interpret their
 * words. parse() strips comments, finds a command's entry in the table and tests its words against
 * the argument kinds there, so the table alone decides what is accepted and its help text doubles
 * as the error message. Words stay text after the check; coordinate() converts an edge-relative
 * one later, when the screen's edges are known. lookup() and compare() serve expectations: the
 * first finds a value in a JSON dump, the second judges it against a literal.
 */
#include "app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace frame::script {

// A new command needs an entry here and a branch in ScriptRunner::execute(), which indexes the
// arguments in the order given here without checking them again. OptNumber entries must stand
// last, because parse() stops reading arguments when the group is absent.
const std::vector<CommandSpec>& commandTable() {
  static const std::vector<CommandSpec> table = {
      {"frames", {Arg::Int}, "frames N: run N frames"},
      {"seconds", {Arg::Number}, "seconds S: run S seconds of world time"},
      {"touch", {Arg::Phase, Arg::Int, Arg::X, Arg::Y}, "touch began|moved|ended ID X Y (GUI units)"},
      {"tap", {Arg::X, Arg::Y}, "tap X Y: a touch that begins and ends a frame later"},
      {"key", {Arg::UpDown, Arg::Rest}, "key down|up NAME"},
      {"press", {Arg::Rest}, "press NAME: key down, and up a frame later"},
      {"controller", {Arg::ConnectDisconnect}, "controller connect|disconnect"},
      {"pad", {Arg::Word, Arg::OptRest},
       "pad connect|disconnect, pad down|up|press NAME, or pad stick X Y: the platform's virtual game controller; "
       "pad unknown, then pad raw INPUT (b3, h0.1): a virtual joystick no mapping knows"},
      {"event", {Arg::Rest}, "event NAME: a platform system event"},
      {"screenshot", {Arg::Word}, "screenshot FILE.png"},
      {"dump", {Arg::Word}, "dump FILE.json"},
      {"expect", {Arg::Word, Arg::Op, Arg::Rest}, "expect PATH OP VALUE (OP: == != < <= > >=)"},
      {"debugdraw", {Arg::OnOff}, "debugdraw on|off: outlines of colliders and joints"},
      {"scene", {Arg::Word}, "scene PATH: replaces the running scene by a scene description"},
      {"ground", {Arg::Number}, "ground Y: a flat static ground whose top is at height Y (a test stand)"},
      {"vehicle", {Arg::Word, Arg::OptNumber, Arg::OptNumber},
       "vehicle ID [X Y]: loads a craft over the test stand's ground, shifted by (X, Y), in flight"},
      {"bot", {Arg::OnOff}, "bot on|off: the bot flies the craft in flight, pressing its keys"},
      {"window", {Arg::Size}, "window WxH: resizes the window to W by H pixels"},
      {"store", {Arg::Word, Arg::Rest},
       "store next approve|cancel|fail, or store event NAME [ID]: the sandbox store's next answer, or a store event"},
      {"dialog", {Arg::Int}, "dialog N: answers the dialog waiting for an answer with its button N (0 the first)"},
      {"advert", {Arg::Word}, "advert close: closes the house advert (its close button, once it shows)"},
      {"quit", {}, "quit: end the run with success"},
  };
  return table;
}

namespace {

// The largest magnitude a script's number may have: far beyond any screen, world or time the
// game knows, and well inside float's range, so every conversion of it is sound.
constexpr double kLargestNumber = 1e9;

// The largest window side a script may ask for, in pixels.
constexpr int kLargestWindowSide = 16384;

// A whole number within int's range.
bool isInt(const std::string& w) {
  if (w.empty()) return false;
  char* end = nullptr;
  // strtol reports overflow through errno and does not clear it on success, so an old error would
  // otherwise reject a good number. Where long is wider than int, the limit comparisons below
  // catch the rest.
  errno = 0;
  const long n = std::strtol(w.c_str(), &end, 10);
  // The whole word, also when it holds a zero byte (a script is any bytes).
  return end == w.c_str() + w.size() && errno == 0 && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// A finite number no larger than kLargestNumber (nan, inf and 1e400 are not).
bool isNumber(const std::string& w) {
  if (w.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(w.c_str(), &end);
  return end == w.c_str() + w.size() && std::isfinite(d) && std::fabs(d) <= kLargestNumber;
}

// A coordinate word split into its edge ("" for a plain number) and the number after it.
struct EdgeOffset {
  std::string edge;
  std::string number;
};
// Accepts an edge name alone or followed by a sign: "right-20" gives right and -20, "left+5" gives
// left and 5, and "top" gives top and 0. A word such as "leftover" has no sign after the name, so
// it comes back whole with no edge and then fails the number check.
EdgeOffset splitEdge(const std::string& w) {
  for (const char* edge : {"left", "right", "top", "bottom"}) {
    const std::string name = edge;
    if (w.rfind(name, 0) != 0) continue;
    std::string rest = w.substr(name.size());
    if (rest.empty()) rest = "0";
    else if (rest[0] == '+') rest.erase(0, 1);
    else if (rest[0] != '-') return {"", w};
    return {name, rest};
  }
  return {"", w};
}

bool oneOf(const std::string& w, std::initializer_list<const char*> options) {
  for (const char* o : options)
    if (w == o) return true;
  return false;
}

// Checks one word against its kind; returns what was expected when it does not fit.
std::optional<std::string> check(Arg kind, const std::string& w) {
  switch (kind) {
    case Arg::Int:
      return isInt(w) ? std::nullopt : std::optional<std::string>("a whole number from -2147483648 to 2147483647");
    case Arg::Number:
    case Arg::OptNumber:
      return isNumber(w) ? std::nullopt : std::optional<std::string>("a finite number from -1e9 to 1e9");
    case Arg::X:
    case Arg::Y: {
      const EdgeOffset split = splitEdge(w);
      // An edge must belong to the axis: "top+5" is refused as an X although its number is fine.
      const bool edgeFits = split.edge.empty() ||
                            (kind == Arg::X ? oneOf(split.edge, {"left", "right"}) : oneOf(split.edge, {"top", "bottom"}));
      if (edgeFits && isNumber(split.number)) return std::nullopt;
      return kind == Arg::X ? "a number, left+N or right-N (N finite, from -1e9 to 1e9)"
                            : "a number, top+N or bottom-N (N finite, from -1e9 to 1e9)";
    }
    case Arg::Size: {
      const std::size_t x = w.find('x');
      const auto side = [](const std::string& n) {
        // The length and digit tests come first so that std::stoi sees at most five digits and can
        // neither throw nor overflow. In "5x6x7" the split is at the first x, and "6x7" then fails
        // the digit test.
        return !n.empty() && n.size() <= 5 && n.find_first_not_of("0123456789") == std::string::npos &&
               std::stoi(n) >= 1 && std::stoi(n) <= kLargestWindowSide;
      };
      if (x != std::string::npos && side(w.substr(0, x)) && side(w.substr(x + 1))) return std::nullopt;
      return "WIDTHxHEIGHT, each from 1 to 16384 pixels";
    }
    case Arg::Word:
    case Arg::Rest:
    case Arg::OptRest:
      // Free text fits by definition here; the command itself judges it when it runs.
      return std::nullopt;
    case Arg::Phase:
      return oneOf(w, {"began", "moved", "ended"}) ? std::nullopt : std::optional<std::string>("began, moved or ended");
    case Arg::UpDown:
      return oneOf(w, {"down", "up"}) ? std::nullopt : std::optional<std::string>("down or up");
    case Arg::OnOff:
      return oneOf(w, {"on", "off"}) ? std::nullopt : std::optional<std::string>("on or off");
    case Arg::ConnectDisconnect:
      return oneOf(w, {"connect", "disconnect"}) ? std::nullopt : std::optional<std::string>("connect or disconnect");
    case Arg::Op:
      return oneOf(w, {"==", "!=", "<", "<=", ">", ">="}) ? std::nullopt
                                                           : std::optional<std::string>("one of == != < <= > >=");
  }
  return std::nullopt;
}

// Removing '\r' as well lets scripts with Windows line ends parse. Text made of blanks alone gives
// an empty string, which parse() treats as an empty line or a missing argument.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

// Stops at the first mistake. The commands read before it stay in the result, so a caller must
// look at error before using them.
ParseResult parse(const std::string& text) {
  ParseResult result;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // script text.
    ++lineNo;
    std::string line = raw;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    std::istringstream words(line);
    Command command;
    command.line = lineNo;
    words >> command.name;
    const CommandSpec* spec = nullptr;
    for (const auto& s : commandTable())
      if (command.name == s.name) spec = &s;
    if (!spec) {
      result.error = "line " + std::to_string(lineNo) + ": unknown command '" + command.name + "'";
      return result;
    }
    for (std::size_t i = 0; i < spec->args.size(); ++i) {
      std::string word;
      // Takes what is left of the line including inner blanks, so "key down left shift" yields
      // "down" and "left shift". An entry after a Rest would find nothing to read.
      if (spec->args[i] == Arg::Rest || spec->args[i] == Arg::OptRest) {
        std::getline(words, word);
        word = trim(word);
      } else {
        words >> word;
      }
      // Optional numbers come as a group: all of them or none.
      const bool groupStarts = i == 0 || spec->args[i - 1] != Arg::OptNumber;
      // "vehicle ID" reaches the first OptNumber with no word and stops with one argument.
      // "vehicle ID 3" finds the second one empty, but the group has begun, so it falls through to
      // the error below.
      if (word.empty() && spec->args[i] == Arg::OptNumber && groupStarts) break;
      if (word.empty() && spec->args[i] == Arg::OptRest) {
        // The empty word is stored so that the argument count stays fixed: "pad connect" still
        // gives the runner an a[1] to read.
        command.args.push_back(word);
        continue;
      }
      if (word.empty()) {
        result.error = "line " + std::to_string(lineNo) + ": " + spec->help;
        return result;
      }
      if (auto expected = check(spec->args[i], word)) {
        result.error = "line " + std::to_string(lineNo) + ": '" + word + "' should be " + *expected + " (" +
                       spec->help + ")";
        return result;
      }
      command.args.push_back(word);
    }
    std::string extra;
    // Words beyond the entry's arguments are an error, so "quit now" is refused. After a Rest the
    // stream is used up and this extraction fails, as it should.
    if (words >> extra) {
      result.error = "line " + std::to_string(lineNo) + ": unexpected '" + extra + "' (" + spec->help + ")";
      return result;
    }
    result.commands.push_back(std::move(command));
  }
  return result;
}

// With edges at 0 and 320, "right-20" gives 320 + -20 = 300, and a plain "20" is taken as it
// stands. Nothing is clamped, so points off the screen are possible. The word must have passed
// check(), since a failed conversion is not noticed here.
float coordinate(const std::string& word, float low, float high) {
  const EdgeOffset split = splitEdge(word);
  const float offset = std::strtof(split.number.c_str(), nullptr);
  if (split.edge == "left" || split.edge == "top") return low + offset;
  if (split.edge == "right" || split.edge == "bottom") return high + offset;
  return offset;
}

using nlohmann::json;

// Walks one step per dotted part: for "states.0" it finds the key "states" and then takes element
// 0. The result points into dump or, after a "#" step, into scratch, so both must outlive its use.
// A plain value has no steps below it and gives null.
const json* lookup(const json& dump, const std::string& path, json& scratch) {
  const json* at = &dump;
  std::size_t start = 0;
  while (at && start <= path.size()) {
    const std::size_t dot = path.find('.', start);
    const std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (step == "#" && (at->is_array() || at->is_object() || at->is_string())) {
      // A text needs its own length in bytes, because size() of a JSON string value is 1.
      scratch = at->is_string() ? at->get<std::string>().size() : at->size();
      at = &scratch;
    } else if (at->is_object()) {
      auto it = at->find(step);
      at = it == at->end() ? nullptr : &*it;
    } else if (at->is_array()) {
      char* end = nullptr;
      const long index = std::strtol(step.c_str(), &end, 10);
      // The whole step must be digits that strtol has used up, so "1x" is no index. The sign is
      // tested before the cast, which would turn -1 into a huge size.
      at = (*end == '\0' && !step.empty() && index >= 0 && static_cast<std::size_t>(index) < at->size())
               ? &(*at)[static_cast<std::size_t>(index)]
               : nullptr;
    } else {
      at = nullptr;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at;
}

bool compare(const json* actual, const std::string& op, const std::string& literal, std::string& message) {
  // Parsing without exceptions gives a discarded value for text that is not JSON. So 5 is a
  // number, "5" in quotes is a text, and a bare ready becomes the text "ready".
  json expected = json::parse(literal, nullptr, false);
  if (expected.is_discarded()) expected = literal;  // a bare word is a text
  if (!actual) {
    // A missing value behaves like null for equality: "== null" and "!= 5" hold, "!= null" and "==
    // 5" do not. Ordering against a missing value always fails.
    const bool ok = expected.is_null() ? op == "==" : op == "!=";
    if (!ok) message = "not found";
    return ok;
  }
  int order = 0;
  bool comparable = true;
  if (actual->is_number() && expected.is_number()) {
    // Both sides go through double, so a whole 3 in the dump equals a literal 3.0.
    const double a = actual->get<double>(), b = expected.get<double>();
    order = a < b ? -1 : (a > b ? 1 : 0);
  } else if (actual->is_string() && expected.is_string()) {
    const int c = actual->get<std::string>().compare(expected.get<std::string>());
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  } else {
    comparable = false;
    // Booleans, null, containers and mixed types can be equal or different but have no order. The
    // 1 just marks "different"; the comparable flag keeps it from satisfying > or >=.
    order = *actual == expected ? 0 : 1;
  }
  bool ok = false;
  if (op == "==") ok = order == 0;
  else if (op == "!=") ok = order != 0;
  else if (!comparable) ok = false;
  else if (op == "<") ok = order < 0;
  else if (op == "<=") ok = order <= 0;
  else if (op == ">") ok = order > 0;
  else if (op == ">=") ok = order >= 0;
  // The replace handler matters because dump() would otherwise throw on a text that is not valid
  // UTF-8.
  if (!ok) message = "is " + actual->dump(-1, ' ', false, json::error_handler_t::replace);
  return ok;
}

}  // namespace frame::script
