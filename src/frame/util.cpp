/*
 * Merges tables, keeps a stack inside one, and turns durations and text boxes into strings and
 * positions. A Stack stores its list bottom first, while getEntry counts from the top and converts
 * between the two. Both public draw functions go through draw, which takes the position from
 * placeText and hands it to the GUI; when fitting, placeText may also change the font's scale, so
 * placing comes before drawing.
 */
#include "frame/util.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "platform/Log.h"

namespace frame {

namespace {

// One part of humanTime: nothing for 0, the singular for 1, the count and its unit otherwise.
void appendPart(std::string& out, double count, const char* one, const char* unit) {
  // The counts come from std::floor, so comparing them exactly with 0 and 1 is sound.
  if (count == 0.0) return;
  if (count == 1.0) {
    out += one;
    return;
  }
  char buffer[400];  // room for any whole double
  std::snprintf(buffer, sizeof buffer, "%.0f", count);
  out += buffer;
  out += unit;
}

void draw(const engine::FontPtr& font, const std::string& text, float x, float y, float width, float height,
          std::string_view halign, std::string_view valign, platform::Color colour, bool fit) {
  assert(font && "drawing text needs a font");
  engine::Gui& gui = engine::Engine::instance().gui();
  if (!gui.drawing()) {
    // Nothing to place; the font is still set, and still scaled to fit.
    if (fit) placeText(*font, text, x, y, width, height, halign, valign, fit);
    gui.setFont(font);
    return;
  }
  const TextPlacement at = placeText(*font, text, x, y, width, height, halign, valign, fit);
  gui.setFont(font);
  gui.pushColor(colour);
  gui.text(at.x, at.y, text, at.lineWidth);
  gui.popColor();
}

}  // namespace

std::string describeValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Nil: return "nil";
    case Value::Kind::Number: {
      char buffer[32];
      // The longest result, with sign, point and exponent, stays well under 32 characters, so the
      // error code is not checked. to_chars writes no terminator, hence result.ptr as the end.
      // Rounding to 14 digits shows 0.1 + 0.2 as 0.3.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, v.number(), std::chars_format::general, 14);
      return std::string(buffer, result.ptr);
    }
    case Value::Kind::Text: return v.text();
    case Value::Kind::Boolean: return v.boolean() ? "true" : "false";
    case Value::Kind::Table: return "table";
    case Value::Kind::Object:
    case Value::Kind::Vec2:
    case Value::Kind::Vec3:
    case Value::Kind::Vec4:
    case Value::Kind::Shader:
    case Value::Kind::Curve: return "object";
  }
  return "";
}

void mergeTable(Table& target, const Table& source) {
  for (auto& [key, value] : source.entries()) target.set(key, std::move(value));
}

void mergeTable(CTrackedTable& target, const Table& source) {
  for (auto& [key, value] : source.entries()) target.set(key, std::move(value));
}

Stack::Stack(TablePtr table) : table_(std::move(table)) {
  assert(table_ && "a stack needs a table");
  entries_ = table_->get("_et").table();
  if (!entries_) {
    entries_ = newTable();
    // Stored back in the table, so that another Stack made on the same table finds this list and
    // shares its entries.
    table_->set("_et", entries_);
  }
}

void Stack::pushAll(const std::vector<Value>& values) {
  // Truthiness counts for the first value alone; after it just nil stops the push. The values 1,
  // false, nil, 2 push 1 and false.
  if (values.empty() || !values.front().truthy()) return;
  for (const Value& v : values) {
    if (v.isNil()) return;
    entries_->append(v);
  }
}

std::vector<Value> Stack::pop(std::size_t count) {
  std::vector<Value> out;
  // Stops at the bottom, so asking for more than is held returns what there is. With a, b, c from
  // the bottom up and count 2, the result is c, b.
  for (std::size_t n = entries_->length(); n > 0 && out.size() < count; --n) {
    out.push_back(entries_->get(static_cast<double>(n)));
    entries_->remove(n);
  }
  return out;
}

std::size_t Stack::getn() const {
  return entries_->length();
}

Value Stack::getEntry(std::size_t i) const {
  const std::size_t n = entries_->length();
  if (i < 1 || i > n) return Value();
  // With three entries, i = 1 reads position 3, the top, and i = 3 reads position 1, the bottom.
  return entries_->get(static_cast<double>(n - i + 1));
}

void Stack::list() const {
  const std::size_t n = entries_->length();
  for (std::size_t i = 1; i <= n; ++i) platform::log(i, describeValue(entries_->get(static_cast<double>(i))));
  platform::logLine("^^ top ^^");
}

Stack createStack() {
  return Stack(newTable());
}

void remove_value(Table& list, const Value& value) {
  const std::size_t n = list.length();
  for (std::size_t i = 1; i <= n; ++i)
    if (list.get(static_cast<double>(i)) == value) {
      list.remove(i);
      // Leaves at once, since n and the positions were taken before the removal and no longer
      // hold.
      return;
    }
}

void append(Table& target, const Table& source) {
  // Counted first: target may be source.
  const std::size_t n = source.length();
  for (std::size_t i = 1; i <= n; ++i) target.append(source.get(static_cast<double>(i)));
}

std::string humanTime(double seconds) {
  std::string out;
  if (!std::isfinite(seconds)) return out;
  // Each unit takes its whole part and passes the remainder down. 3725 seconds give 0 days, 1 hour
  // with 125 left, 2 minutes with 5 left: "1 hour 2 min 5 sec".
  const double days = std::floor(seconds / 86400.0);
  double rest = seconds - days * 86400.0;
  const double hours = std::floor(rest / 3600.0);
  rest -= hours * 3600.0;
  const double minutes = std::floor(rest / 60.0);
  rest -= minutes * 60.0;
  const double secs = std::floor(rest);
  appendPart(out, days, "1 day ", " days ");
  appendPart(out, hours, "1 hour ", " hours ");
  appendPart(out, minutes, "1 minute ", " min ");
  appendPart(out, secs, "1 second ", " sec");
  return out;
}

float scaleToFit(const engine::Font& font, const std::string& text, float scale, float width) {
  const float wide = font.measure(text, scale).x;
  // Takes width to grow in proportion to scale: text 200 wide at scale 0.8 gets 0.4 for a width of
  // 100. The test for wide above 0 keeps empty text from dividing by zero.
  return wide > width && wide > 0.0f ? scale * width / wide : scale;
}

TextPlacement placeText(engine::Font& font, const std::string& text, float x, float y, float width, float height,
                        std::string_view halign, std::string_view valign, bool fit) {
  if (halign == "left" && valign == "top") return {x, y, width > 0.0f ? width : 0.0f};
  engine::Vec2 size = font.measure(text, font.scale());
  if (fit && width < size.x) {
    // Text measured at 300 in a box of 150 halves the font's scale.
    font.setScale(font.scale() * width / size.x);
    // The scaled text fills the box, so both widths become 0: the horizontal shifts below come to
    // nothing, and the returned line width of 0 keeps rounding from breaking the line.
    size.x = 0.0f;
    width = 0.0f;
    // Measured again because the smaller scale changes the height that the vertical alignment
    // needs.
    size.y = font.measure(text, font.scale()).y;
  }
  // With a width of 0, x itself is the anchor: right-aligned text ends at x and centred text
  // straddles it. In a box at x = 10 and 100 wide, centred text 40 wide starts at 40.
  if (halign == "right") x += width - size.x;
  if (halign == "center") x += (width - size.x) * 0.5f;
  if (valign == "bottom") y += height - size.y;
  if (valign == "middle") y += (height - size.y) * 0.5f;
  return {x, y, width > 0.0f ? width : 0.0f};
}

void drawString(const engine::FontPtr& font, const std::string& text, float x, float y, float width, float height,
                std::string_view halign, std::string_view valign, platform::Color colour) {
  draw(font, text, x, y, width, height, halign, valign, colour, false);
}

void drawStringFit(const engine::FontPtr& font, const std::string& text, float x, float y, float width,
                   float height, std::string_view halign, std::string_view valign, platform::Color colour) {
  draw(font, text, x, y, width, height, halign, valign, colour, true);
}

}  // namespace frame
