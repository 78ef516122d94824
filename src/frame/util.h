#pragma once
// What the rest of the game shares: merging tables, the small stack of the game state, two
// list helpers, the long duration text of the statistics screen, colour constants and aligned
// text drawing. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Font.h"
#include "frame/table.h"
#include "frame/tabletracked.h"
#include "platform/Platform.h"

namespace frame {

namespace colors {
inline constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};
// The art's dark plum outline, around texts drawn over the world.
inline constexpr platform::Color OUTLINE{0.169f, 0.114f, 0.227f, 1.0f};
}  // namespace colors

// Writes every entry of source into target, overwriting the same keys. Into a tracked table,
// each write runs its callbacks.
void mergeTable(Table& target, const Table& source);
void mergeTable(CTrackedTable& target, const Table& source);

// A stack of values kept in a table (its list "_et", bottom first), so that it can sit in the
// game state like any other value. A Stack is a view: copies see the same entries.
class Stack {
 public:
  // The stack kept in table; a table without a list "_et" gets an empty one.
  explicit Stack(TablePtr table);

  // Pushes the values in order, stopping at the first nil one; pushes nothing when the first is
  // nil or false.
  template <typename... Values>
  void push(const Values&... values) {
    pushAll({Value(values)...});
  }
  void pushAll(const std::vector<Value>& values);
  // Removes up to count entries from the top and returns them, top first (none when empty).
  std::vector<Value> pop(std::size_t count = 1);
  std::size_t getn() const;
  // The i-th entry from the top (1 is the top); nil beyond the bottom.
  Value getEntry(std::size_t i) const;
  // Diagnostic: logs every position and entry, bottom first, then "^^ top ^^".
  void list() const;

  // The table the stack is kept in.
  const TablePtr& table() const { return table_; }

 private:
  TablePtr table_;
  TablePtr entries_;
};

// A new empty stack.
Stack createStack();

// Removes the first position of list's list part holding value, if any.
void remove_value(Table& list, const Value& value);
// Appends every element of source's list part at the end of target's.
void append(Table& target, const Table& source);

// A long duration: "1 day 2 hours 1 minute 5 sec". Parts that are 0 are left out; a duration
// under a second (or not finite) gives the empty text.
std::string humanTime(double seconds);

// A value as a log shows it: nil, the number to 14 digits, the text, true or false, or "table"
// or "object" for what has no text.
std::string describeValue(const Value& v);

// Where aligned text goes: its top-left corner and the line width to break at (0: none).
struct TextPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float lineWidth = 0.0f;
};

// The placement of text in the box (x, y, width, height), GUI units, aligned horizontally
// "left", "center" or "right" and vertically "top", "middle" or "bottom" (anything else counts
// as left or top). With fit, text wider than the box first scales the font down to the box's
// width; the font keeps that scale.
TextPlacement placeText(engine::Font& font, const std::string& text, float x, float y, float width, float height,
                        std::string_view halign, std::string_view valign, bool fit);

// The scale at which text in font is at most width wide: scale itself when it fits.
float scaleToFit(const engine::Font& font, const std::string& text, float scale, float width);

// Draws text with font in colour, placed by placeText, at the font's current scale (the
// caller pushes the scale it wants). Sets the GUI's font, which stays set; the colour is pushed
// for the text only. Inside onRenderGUI only.
void drawString(const engine::FontPtr& font, const std::string& text, float x, float y, float width = 0.0f,
                float height = 0.0f, std::string_view halign = "left", std::string_view valign = "top",
                platform::Color colour = colors::WHITE);
// As drawString, but text wider than width is scaled down to it. The font keeps that scale
// until the caller's pop of the scale it pushed, so call it between a push and its pop.
void drawStringFit(const engine::FontPtr& font, const std::string& text, float x, float y, float width = 0.0f,
                   float height = 0.0f, std::string_view halign = "left", std::string_view valign = "top",
                   platform::Color colour = colors::WHITE);

}  // namespace frame
