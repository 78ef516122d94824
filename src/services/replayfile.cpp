/*
 * Turns a Recording into text and back. writeRecording puts down a header of keyed lines in a
 * fixed order, two blocks of raw text with their byte counts, the frames and one end line.
 * readRecording walks the same order with a Lines cursor that only moves forward and gives up at
 * the first thing that does not fit, while summarise takes the first header lines and jumps to the
 * last line. The small helpers come in pairs, one writing and one reading, so a change to one side
 * of a pair needs the same change on the other.
 */
#include "services/replayfile.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace services {

namespace {

// Both readers compare the whole first line with this, so a changed number here makes them refuse
// texts written before the change.
constexpr const char* kMagic = "aerobolt-replay 1";
// Frame lengths are compared with this by ==, so a frame folds to "s" only if its length was
// computed to the very same double.
constexpr double kStepped = 1.0 / 60.0;
// A frame longer than the engine ever makes one is damage, not a run.
constexpr double kLongestFrame = 1.0;
// Bounds what a folded line can expand to: a few characters such as "s*999999999" would otherwise
// ask for that many frames in memory.
constexpr std::int64_t kMostFrames = mostRecordedFrames;

// Makes a text one word: spaces and control bytes would break the splitting of lines, ':' the
// splitting of event tokens, and '%' marks the codes themselves. "a b:c" becomes "a%20b%3Ac". The
// loop takes unsigned bytes, so those from 0x80 up compare as large and pass unchanged.
std::string escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == '%' || c == ':' || c == 0x7f) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Undoes escape. A '%' must be followed by two hex digits: in "ab%2" the '%' stands at 2, and 2 +
// 2 reaches the size 4, so the text is refused before anything past its end is read.
std::optional<std::string> unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // from_chars stops at the first character that is no digit and still reports success, so "%2g"
    // would pass as 2 without the test of end.
    if (error != std::errc{} || end != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

// Seventeen significant digits bring any finite double back to the same bits, which exact playback
// needs; 0.1 is written as 0.10000000000000001.
std::string number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Nine significant digits do the same for a float, even though toFloat reads it through a double.
std::string number(float v) {
  char text[24];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// Padded to sixteen digits, so a checkpoint line has exactly 18 characters with its "= " in front,
// the length readRecording insists on.
std::string hex(std::uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

// Picks the shortest form that reads back as the same double: "s" for 1/60, whole microseconds
// where they are exact (0.02 gives "20000"), otherwise "x" and all digits.
std::string frameLength(double seconds) {
  if (seconds == kStepped) return "s";
  const double micros = std::round(seconds * 1e6);
  // This is the division toLength makes, so equality here proves that the short form loses
  // nothing.
  if (micros / 1e6 == seconds) return std::to_string(static_cast<std::int64_t>(micros));
  return "x" + number(seconds);  // no frame the engine makes needs it; kept exact anyway
}

// Keeps empty pieces, so n separators give n + 1 pieces and "a::b" gives three. Even an empty line
// gives one empty piece, which is why callers may read the first piece without a test.
std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : line) {
    if (c == by) {
      out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  out.push_back(piece);
  return out;
}

// Accepts only a text that is a number from end to end; spaces, a leading '+' and values beyond 64
// bits fail. On failure out may already hold the leading digits, as with "12x", so callers must
// not use it.
bool toInt(const std::string& text, std::int64_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

// As toInt, but a minus sign fails too; hashes are read with base 16 and no prefix.
bool toUnsigned(const std::string& text, std::uint64_t& out, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc{} && end == text.data() + text.size();
}

// strtod also takes "inf" and "nan" and turns 1e999 into infinity, hence the finite test. The
// longest text number(double) makes has 24 characters, well inside the limit of 40.
bool toDouble(const std::string& text, double& out) {
  if (text.empty() || text.size() > 40) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// Positions and sizes beyond a thousand million either way are refused.
bool toFloat(const std::string& text, float& out) {
  double v = 0.0;
  if (!toDouble(text, v)) return false;
  out = static_cast<float>(v);
  return std::fabs(out) <= 1e9f;
}

// Reads the three forms of frameLength. Whichever form is used, the result must lie between 0 and
// kLongestFrame, both included: "1000000" is one second and passes, "1000001" does not.
bool toLength(const std::string& text, double& out) {
  if (text == "s") {
    out = kStepped;
    return true;
  }
  std::int64_t micros = 0;
  if (!text.empty() && text[0] == 'x') {
    if (!toDouble(text.substr(1), out)) return false;
  } else if (toInt(text, micros)) {
    out = static_cast<double>(micros) / 1e6;
  } else {
    return false;
  }
  return out >= 0.0 && out <= kLongestFrame;
}

char phaseCode(platform::TouchPhase phase) {
  switch (phase) {
    case platform::TouchPhase::Began: return 'b';
    case platform::TouchPhase::Moved: return 'm';
    case platform::TouchPhase::Ended: return 'e';
  }
  return 'e';
}

// The counterpart of phaseCode; any other letter makes the event or touch that holds it
// unreadable.
std::optional<platform::TouchPhase> phaseOf(const std::string& code) {
  if (code == "b") return platform::TouchPhase::Began;
  if (code == "m") return platform::TouchPhase::Moved;
  if (code == "e") return platform::TouchPhase::Ended;
  return std::nullopt;
}

// Gives one event as a single word without spaces, its parts joined by ':'. An empty result means
// the event has no place in a recording, and writeRecording then leaves it out while keeping its
// frame.
std::string eventToken(const platform::Event& e) {
  using Kind = platform::Event::Kind;
  switch (e.kind) {
    case Kind::KeyDown: return "d:" + escape(e.name);
    case Kind::KeyUp: return "u:" + escape(e.name);
    case Kind::Touch:
      return "t:" + std::to_string(e.touchId) + ":" + phaseCode(e.phase) + ":" + number(e.x) + ":" + number(e.y);
    // Controller events carry their id in touchId; eventOf puts it back there.
    case Kind::ControllerAdded: return "c+:" + std::to_string(e.touchId);
    case Kind::ControllerRemoved: return "c-:" + std::to_string(e.touchId);
    case Kind::FocusLost: return "fl";
    case Kind::FocusGained: return "fg";
    case Kind::Resized: return "r:" + number(e.x) + ":" + number(e.y);
    case Kind::System: return "y:" + escape(e.name);
    case Kind::Quit: return {};
    case Kind::RawPadPress: return {};  // a joystick being mapped in the options, never in a run
  }
  return {};
}

// Undoes eventToken. Each kind demands its exact number of parts, so a missing or extra ':' is
// refused. "t:3:b:10.5:20" splits into five: the kind, id 3, Began, x 10.5 and y 20.
std::optional<platform::Event> eventOf(const std::string& token) {
  using Kind = platform::Event::Kind;
  const std::vector<std::string> p = split(token, ':');
  platform::Event e;
  std::int64_t id = 0;
  auto named = [&](Kind kind) -> std::optional<platform::Event> {
    if (p.size() != 2) return std::nullopt;
    std::optional<std::string> name = unescape(p[1]);
    if (!name) return std::nullopt;
    e.kind = kind;
    e.name = *name;
    return e;
  };
  // The id is read as 64 bits and held to the int range before the cast, so an oversized number is
  // refused instead of wrapping to another controller.
  auto controller = [&](Kind kind) -> std::optional<platform::Event> {
    if (p.size() != 2 || !toInt(p[1], id) || id < INT32_MIN || id > INT32_MAX) return std::nullopt;
    e.kind = kind;
    e.touchId = static_cast<int>(id);
    return e;
  };
  if (p[0] == "d") return named(Kind::KeyDown);
  if (p[0] == "u") return named(Kind::KeyUp);
  if (p[0] == "y") return named(Kind::System);
  if (p[0] == "c+") return controller(Kind::ControllerAdded);
  if (p[0] == "c-") return controller(Kind::ControllerRemoved);
  if (p.size() == 1 && p[0] == "fl") {
    e.kind = Kind::FocusLost;
    return e;
  }
  if (p.size() == 1 && p[0] == "fg") {
    e.kind = Kind::FocusGained;
    return e;
  }
  // The size test stands before the conversions, so p[1] and p[2] are read only when they exist. A
  // bad number falls through to the refusal at the end.
  if (p[0] == "r" && p.size() == 3 && toFloat(p[1], e.x) && toFloat(p[2], e.y)) {
    e.kind = Kind::Resized;
    return e;
  }
  if (p[0] == "t" && p.size() == 5 && toInt(p[1], id) && id >= INT32_MIN && id <= INT32_MAX) {
    const std::optional<platform::TouchPhase> phase = phaseOf(p[2]);
    if (!phase || !toFloat(p[3], e.x) || !toFloat(p[4], e.y)) return std::nullopt;
    e.kind = Kind::Touch;
    e.touchId = static_cast<int>(id);
    e.phase = *phase;
    return e;
  }
  return std::nullopt;
}

// Writes a count before each group, which tells readInput where the group ends; with nothing held
// or touched the line is "input 0 0 0 0". The flags of a touch end in '-', so the seventh part is
// never empty: a touch just begun may read "1:b:10:20:10:20:b-".
std::string inputLine(const engine::Input::State& input) {
  std::string line = "input " + std::to_string(input.touches.size());
  for (const auto& [id, t] : input.touches) {
    line += " " + std::to_string(id) + ":" + phaseCode(t.phase) + ":" + number(t.position.x) + ":" +
            number(t.position.y) + ":" + number(t.start.x) + ":" + number(t.start.y) + ":" +
            (t.began ? "b" : "") + (t.moved ? "m" : "") + (t.ended ? "e" : "") + "-";
  }
  // Held keys come before pressed ones; nothing but this order tells the two groups apart, and
  // readInput relies on the same one.
  for (const std::set<std::string>* keys : {&input.held, &input.pressed}) {
    line += " " + std::to_string(keys->size());
    for (const std::string& key : *keys) line += " " + escape(key);
  }
  line += " " + std::to_string(input.controllers.size());
  for (int id : input.controllers) line += " " + std::to_string(id);
  return line;
}

// Reads the words after "input".
bool readInput(std::istringstream& in, engine::Input::State& input) {
  std::string word;
  std::int64_t count = 0;
  // Reads the next word into the shared count and bounds it, so a damaged count cannot drive the
  // loops below. Each group calls this before its loop.
  auto counted = [&](std::int64_t most) { return (in >> word) && toInt(word, count) && count >= 0 && count <= most; };
  if (!counted(64)) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!(in >> word)) return false;
    const std::vector<std::string> p = split(word, ':');
    std::int64_t id = 0;
    engine::Touch t;
    if (p.size() != 7 || !toInt(p[0], id) || id < INT32_MIN || id > INT32_MAX) return false;
    const std::optional<platform::TouchPhase> phase = phaseOf(p[1]);
    if (!phase || !toFloat(p[2], t.position.x) || !toFloat(p[3], t.position.y) || !toFloat(p[4], t.start.x) ||
        !toFloat(p[5], t.start.y) || p[6].empty() || p[6].back() != '-')
      return false;
    t.id = static_cast<int>(id);
    t.phase = *phase;
    for (char flag : p[6].substr(0, p[6].size() - 1)) {
      if (flag == 'b') t.began = true;
      else if (flag == 'm') t.moved = true;
      else if (flag == 'e') t.ended = true;
      else return false;
    }
    // Stored by id, so a repeated id keeps the later touch.
    input.touches[t.id] = t;
  }
  for (std::set<std::string>* keys : {&input.held, &input.pressed}) {
    if (!counted(256)) return false;
    for (std::int64_t i = 0; i < count; ++i) {
      if (!(in >> word)) return false;
      std::optional<std::string> key = unescape(word);
      if (!key) return false;
      keys->insert(*key);
    }
  }
  if (!counted(64)) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    std::int64_t id = 0;
    if (!(in >> word) || !toInt(word, id) || id < INT32_MIN || id > INT32_MAX) return false;
    input.controllers.insert(static_cast<int>(id));
  }
  // The line is good only when no word is left over; a count that is too small shows up here.
  return !(in >> word);
}

// The text of a random source's state, as the standard library writes it: its words and its
// place, numbers separated by single spaces.
bool randomState(const std::string& text) {
  // The generator's 312 words of up to 20 digits, each with a space, come to 6552 characters, so
  // 8192 leaves room for its place. The test of the first character also keeps text[i - 1] below
  // from reaching before the start.
  if (text.empty() || text.size() > 8192 || text.front() == ' ' || text.back() == ' ') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c == ' ' && text[i - 1] != ' '))) return false;
  }
  // A trial read into a generator that is then thrown away: it must take the whole text, with
  // neither too few numbers nor any left over.
  std::istringstream in(text);
  std::mt19937_64 source;
  in >> source;
  return !in.fail() && (in >> std::ws).eof();
}

// Reads text line by line, with byte blocks in between.
class Lines {
 public:
  // Holds a reference only, so the text must outlive the reader.
  explicit Lines(const std::string& text) : text_(text) {}
  std::optional<std::string> next() {
    if (at_ >= text_.size()) return std::nullopt;
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string::npos) return std::nullopt;  // a file cut off mid-line
    std::string line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return line;
  }
  // Takes a stretch of raw text, line breaks included, and the line break that must follow it. The
  // size is compared with what remains instead of being added to at_, because a damaged count near
  // the 64-bit limit would wrap the sum.
  std::optional<std::string> block(std::size_t bytes) {
    if (bytes > text_.size() - at_ || text_.size() - at_ - bytes < 1 || text_[at_ + bytes] != '\n')
      return std::nullopt;
    std::string out = text_.substr(at_, bytes);
    at_ += bytes + 1;
    return out;
  }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

// "key rest" lines of the header: the rest after the key and one space.
std::optional<std::string> field(Lines& lines, const std::string& key) {
  // The line is used up even when its key does not match, so a caller cannot try another key on
  // it; the header order is fixed.
  std::optional<std::string> line = lines.next();
  if (!line || line->rfind(key + " ", 0) != 0) return std::nullopt;
  return line->substr(key.size() + 1);
}

}  // namespace

// The order of these lines is the format: a line added or moved here must be added or moved in
// readRecording too, and in summarise when it stands before the frames.
std::string writeRecording(const Recording& r) {
  std::string out;
  out.reserve(64 * 1024);
  out += std::string(kMagic) + "\n";
  out += "build " + escape(r.build) + "\n";
  out += "date " + std::to_string(r.date) + "\n";
  out += "random " + r.random + "\n";
  out += "device " + escape(r.device) + "\n";
  out += "screen " + std::to_string(r.screenWidth) + " " + std::to_string(r.screenHeight) + "\n";
  out += "craft " + std::to_string(r.craft) + " " + escape(r.vehicleId) + "\n";
  out += "hero " + std::to_string(r.hero) + "\n";
  out += "clock " + number(r.clock.worldTime) + " " + number(r.clock.frameLength) + " " + number(r.clock.accumulator) +
         "\n";
  out += "step " + number(r.fixedStep) + "\n";
  out += inputLine(r.input) + "\n";
  // The byte count comes first because the text may hold line breaks, or lines that look like
  // those of the format.
  out += "saved " + std::to_string(r.savedGame.size()) + "\n" + r.savedGame + "\n";
  out += "vehicle " + std::to_string(r.vehicleText.size()) + "\n" + r.vehicleText + "\n";
  out += "frames\n";
  // readRecording starts unpaused as well, so only changes need a mark.
  bool paused = false;
  for (std::size_t i = 0; i < r.frames.size();) {
    const ReplayFrame& f = r.frames[i];
    if (f.paused != paused) {
      out += f.paused ? "pause\n" : "resume\n";
      paused = f.paused;
    }
    // Stands after a pause mark and before the frame's length; the reader holds it until that
    // frame comes.
    if (f.check) out += "= " + hex(*f.check) + "\n";
    const std::string length = frameLength(f.seconds);
    if (f.events.empty()) {
      // Quiet frames of one length fold into one line, up to the next checkpoint or pause.
      std::size_t n = 1;
      // The first frame of a fold may carry a checkpoint, later ones may not. With checkpoints on
      // frames 0 and 300, 600 quiet equal frames become two lines "s*300", each below its
      // checkpoint.
      while (i + n < r.frames.size()) {
        const ReplayFrame& g = r.frames[i + n];
        if (!g.events.empty() || g.check || g.paused != f.paused || g.seconds != f.seconds) break;
        ++n;
      }
      // A lone frame gets no count; the reader refuses counts below 2.
      out += n == 1 ? length + "\n" : length + "*" + std::to_string(n) + "\n";
      i += n;
      continue;
    }
    out += length;
    for (const platform::Event& e : f.events) {
      const std::string token = eventToken(e);
      if (!token.empty()) out += " " + token;
    }
    out += "\n";
    ++i;
  }
  out += "end " + std::to_string(r.score) + " " + hex(r.hash) + " " + std::to_string(r.frames.size()) + " " +
         number(r.flightSeconds) + "\n";
  return out;
}

// Fills r step by step, but each failure returns only a reason, so a half-filled r never leaves.
// The variables v, n, m and u are reused from line to line and hold a value only until the next
// one is read.
RecordingRead readRecording(const std::string& text) {
  Lines lines(text);
  Recording r;
  auto fail = [](const std::string& why) { return RecordingRead{std::nullopt, why}; };
  std::optional<std::string> line = lines.next();
  if (!line || *line != kMagic) return fail("not a recorded run of this game");
  std::optional<std::string> v;
  std::int64_t n = 0, m = 0;
  std::uint64_t u = 0;
  if (!(v = field(lines, "build")) || !(v = unescape(*v))) return fail("the build line is damaged");
  r.build = *v;
  if (!(v = field(lines, "date")) || !toInt(*v, r.date)) return fail("the date is damaged");
  if (!(v = field(lines, "random")) || !randomState(*v)) return fail("the random source's state is damaged");
  r.random = *v;
  if (!(v = field(lines, "device")) || !(v = unescape(*v))) return fail("the device line is damaged");
  r.device = *v;
  if (!(v = field(lines, "screen"))) return fail("the screen size is damaged");
  {
    const std::vector<std::string> p = split(*v, ' ');
    if (p.size() != 2 || !toInt(p[0], n) || !toInt(p[1], m) || n < 64 || m < 64 || n > 16384 || m > 16384)
      return fail("the screen size is damaged");
    r.screenWidth = static_cast<int>(n);
    r.screenHeight = static_cast<int>(m);
  }
  if (!(v = field(lines, "craft"))) return fail("the craft line is damaged");
  {
    const std::vector<std::string> p = split(*v, ' ');
    std::optional<std::string> id;
    // The tests run left to right: the pieces are counted before they are used, and id is set
    // before it is tested for being empty.
    if (p.size() != 2 || !toInt(p[0], n) || n < 1 || n > 1000 || !(id = unescape(p[1])) || id->empty())
      return fail("the craft line is damaged");
    r.craft = static_cast<int>(n);
    r.vehicleId = *id;
  }
  if (!(v = field(lines, "hero")) || !toInt(*v, n) || (n != 1 && n != 2)) return fail("the hero is damaged");
  r.hero = static_cast<int>(n);
  if (!(v = field(lines, "clock"))) return fail("the clock is damaged");
  {
    const std::vector<std::string> p = split(*v, ' ');
    // Frame length and accumulator are held to one second at most, while world time only has to be
    // zero or more.
    if (p.size() != 3 || !toDouble(p[0], r.clock.worldTime) || !toDouble(p[1], r.clock.frameLength) ||
        !toDouble(p[2], r.clock.accumulator) || r.clock.worldTime < 0.0 || r.clock.frameLength < 0.0 ||
        r.clock.frameLength > kLongestFrame || r.clock.accumulator < 0.0 || r.clock.accumulator > kLongestFrame)
      return fail("the clock is damaged");
  }
  if (!(v = field(lines, "step")) || !toDouble(*v, r.fixedStep) || r.fixedStep < 1e-3 || r.fixedStep > 0.5)
    return fail("the fixed step is damaged");
  if (!(v = field(lines, "input"))) return fail("the input is damaged");
  {
    std::istringstream in(*v);
    if (!readInput(in, r.input)) return fail("the input is damaged");
  }
  // Both blocks have the same shape, saved game first as written; into points at the member of r
  // that takes the text.
  for (auto [key, into] : {std::pair{"saved", &r.savedGame}, std::pair{"vehicle", &r.vehicleText}}) {
    std::optional<std::string> block;
    if (!(v = field(lines, key)) || !toUnsigned(*v, u) || !(block = lines.block(u)))
      return fail(std::string("the ") + (into == &r.savedGame ? "saved game" : "vehicle file") + " is damaged");
    *into = std::move(*block);
  }
  if (!(line = lines.next()) || *line != "frames") return fail("the frames are missing");
  bool paused = false;
  // A checkpoint read but not yet given to a frame.
  std::optional<std::uint64_t> check;
  // Each turn takes one line: a pause mark, a checkpoint, a frame or a fold of frames. Only the
  // end line leaves the loop, so a text without one runs out of lines and counts as cut off.
  while (true) {
    line = lines.next();
    if (!line) return fail("the recording is cut off");
    if (line->rfind("end ", 0) == 0) break;
    if (*line == "pause" || *line == "resume") {
      paused = *line == "pause";
      continue;
    }
    if (line->rfind("= ", 0) == 0) {
      if (check || !toUnsigned(line->substr(2), u, 16) || line->size() != 18) return fail("a checkpoint is damaged");
      check = u;
      continue;
    }
    const std::vector<std::string> words = split(*line, ' ');
    const std::size_t star = words[0].find('*');
    std::int64_t count = 1;
    double seconds = 0.0;
    if (star != std::string::npos) {
      // Only quiet frames are folded, so a line with a count may not carry events.
      if (words.size() != 1 || !toInt(words[0].substr(star + 1), count) || count < 2) return fail("a frame is damaged");
    }
    // Without a '*', star is npos and substr gives the whole word.
    if (!toLength(words[0].substr(0, star), seconds)) return fail("a frame is damaged");
    // The count is tested alone first, so the sum that follows cannot overflow.
    if (count > kMostFrames || static_cast<std::int64_t>(r.frames.size()) + count > kMostFrames)
      return fail("the recording is too long");
    ReplayFrame frame;
    frame.seconds = seconds;
    frame.paused = paused;
    for (std::size_t i = 1; i < words.size(); ++i) {
      std::optional<platform::Event> e = eventOf(words[i]);
      if (!e) return fail("an input event is damaged");
      frame.events.push_back(std::move(*e));
    }
    // The checkpoint belongs to the first frame of a fold only: after "= " and a hash, "s*300"
    // gives one frame with it and 299 without.
    frame.check = check;
    check.reset();
    r.frames.push_back(frame);
    frame.check.reset();
    for (std::int64_t i = 1; i < count; ++i) r.frames.push_back(frame);
  }
  // line still holds the end line that left the loop; the 4 passes over "end ".
  const std::vector<std::string> end = split(line->substr(4), ' ');
  if (end.size() != 4 || !toInt(end[0], n) || n < 0 || n > 1000000 || !toUnsigned(end[1], r.hash, 16) ||
      !toInt(end[2], m) || !toDouble(end[3], r.flightSeconds) || r.flightSeconds < 0.0)
    return fail("the end of the recording is damaged");
  // Catches whole frame lines lost from the middle, which would otherwise read without complaint.
  if (m != static_cast<std::int64_t>(r.frames.size())) return fail("frames are missing from the recording");
  if (check) return fail("a checkpoint has no frame");
  r.score = static_cast<int>(n);
  if (lines.next()) return fail("the recording goes on after its end");
  return {std::move(r), {}};
}

// Accepts more than readRecording does: the blocks, the frames and the end line's hash and frame
// count are not looked at, so a text with a summary may still fail to read in full.
std::optional<RecordingSummary> summarise(const std::string& text) {
  Lines lines(text);
  RecordingSummary s;
  std::optional<std::string> v = lines.next();
  std::int64_t n = 0;
  if (!v || *v != kMagic) return std::nullopt;
  if (!(v = field(lines, "build")) || !(v = unescape(*v))) return std::nullopt;
  s.build = *v;
  if (!(v = field(lines, "date")) || !toInt(*v, s.date)) return std::nullopt;
  for (const char* key : {"random", "device", "screen"})
    if (!field(lines, key)) return std::nullopt;
  // Takes the craft's index and leaves the vehicle id after it unread.
  if (!(v = field(lines, "craft")) || !toInt(split(*v, ' ')[0], n) || n < 1 || n > 1000) return std::nullopt;
  s.craft = static_cast<int>(n);
  if (!(v = field(lines, "hero")) || !toInt(*v, n) || (n != 1 && n != 2)) return std::nullopt;
  s.hero = static_cast<int>(n);
  // The end line is the last one.
  if (text.size() < 2 || text.back() != '\n') return std::nullopt;
  // The search starts one character before the closing line break, so it finds the break in front
  // of the last line; substr then leaves both breaks out.
  const std::size_t from = text.rfind('\n', text.size() - 2);
  if (from == std::string::npos) return std::nullopt;
  const std::string last = text.substr(from + 1, text.size() - from - 2);
  if (last.rfind("end ", 0) != 0) return std::nullopt;
  const std::vector<std::string> end = split(last.substr(4), ' ');
  if (end.size() != 4 || !toInt(end[0], n) || n < 0 || n > 1000000 || !toDouble(end[3], s.flightSeconds) ||
      s.flightSeconds < 0.0)
    return std::nullopt;
  s.score = static_cast<int>(n);
  return s;
}

}  // namespace services
