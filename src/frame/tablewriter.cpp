// The writer half of the stored text form of tables.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "frame/table.h"
#include "frame/tabletext.h"

namespace frame {

namespace {

// Whole numbers below this magnitude have at most 14 digits: the general format with 14
// significant digits writes them as plain integers.
constexpr double kPlainIntegers = 1e14;

// The text being written: bytes go straight into room made ahead, the length kept apart.
class Output {
 public:
  // Room for n more bytes; the pointer to write them at.
  char* room(std::size_t n) {
    if (length_ + n > text_.size()) [[unlikely]]
      grow(n);
    return text_.data() + length_;
  }
  void wrote(char* end) { length_ = static_cast<std::size_t>(end - text_.data()); }
  void put(char c) { *room(1) = c, ++length_; }
  void put(const char* bytes, std::size_t n) {
    std::memcpy(room(n), bytes, n);
    length_ += n;
  }
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    put(literal, N - 1);
  }
  void tabs(std::size_t n) {
    std::memset(room(n), '\t', n);
    length_ += n;
  }
  std::string take() {
    text_.resize(length_);
    return std::move(text_);
  }

 private:
  // A saved game takes about a kilobyte.
  void grow(std::size_t n) { text_.resize(std::max(text_.size() * 2, length_ + n + 1024)); }

  std::string text_;
  std::size_t length_ = 0;
};

void writeNumber(Output& out, double number) {
  // The reader takes no "inf" or "nan": a stored saved game must stay readable.
  if (std::isnan(number)) number = 0.0;
  if (std::isinf(number)) number = std::copysign(std::numeric_limits<double>::max(), number);
  char* at = out.room(32);
  if (number == std::trunc(number) && std::fabs(number) < kPlainIntegers) {
    // Counters, flags and prices: the integer's digits are what the general format writes.
    if (std::signbit(number)) *at++ = '-';
    out.wrote(std::to_chars(at, at + 24, static_cast<std::uint64_t>(std::fabs(number))).ptr);
    return;
  }
  out.wrote(std::to_chars(at, at + 32, number, std::chars_format::general, 14).ptr);
}

// The escape of each byte that needs one, else null.
const char* escapeOf(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\\n";
    case '\r': return "\\r";
    case '\0': return "\\000";
    default: return nullptr;
  }
}

// The bytes a text writes escaped.
constexpr auto kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (const unsigned char c : {'"', '\\', '\n', '\r', '\0'}) escaped[c] = true;
  return escaped;
}();

// Copies text to `at` as it stands (room for it made); false, part of it copied, when one of its
// bytes needs an escape.
bool copyPlain(char* at, const std::string& text) {
  for (const char c : text) {
    if (kEscaped[static_cast<unsigned char>(c)]) return false;
    *at++ = c;
  }
  return true;
}

void writeText(Output& out, const std::string& text) {
  out.put('"');
  if (copyPlain(out.room(text.size()), text)) {
    out.wrote(out.room(0) + text.size());
  } else {
    for (const char c : text) {
      if (const char* escaped = escapeOf(c))
        out.put(escaped, std::strlen(escaped));
      else
        out.put(c);
    }
  }
  out.put('"');
}

// "[n]" or "[\"text\"]" of a key, as writeValue writes the key's value.
void writeKey(Output& out, double key) {
  out.put('[');
  writeNumber(out, key);
  out.put(']');
}
void writeKey(Output& out, const std::string& key) {
  out.put('[');
  writeText(out, key);
  out.put(']');
}

void writeIndex(Output& out, std::size_t n) {
  char* at = out.room(24);
  out.wrote(std::to_chars(at, at + 24, n).ptr);
}

class Writer {
 public:
  explicit Writer(const std::vector<Value>& values) : values_(values) {}

  std::string write() {
    for (const Value& v : values_) count(v);
    if (!met_.empty()) {
      out_.put("local __so = {\n");
      for (const auto& [t, references] : met_)
        if (references > 1) {
          shared_.emplace(t.get(), static_cast<int>(shared_.size()) + 1);
          sharedOrder_.push_back(t);
          out_.put("{};");
        }
      out_.put("\n} \n");
    }
    for (std::size_t n = 0; n < sharedOrder_.size(); ++n) {
      const auto entry = [&](const auto& key, const Value& value) {
        out_.put("__so[");
        writeIndex(out_, n + 1);
        out_.put(']');
        writeKey(out_, key);
        out_.put(" = ");
        writeValue(value, 0);
        out_.put(";\n");
      };
      sharedOrder_[n]->forEachEntry(entry, entry);
    }
    for (std::size_t i = 0; i < values_.size(); ++i) {
      out_.put("local obj");
      writeIndex(out_, i + 1);
      out_.put(" = ");
      writeValue(values_[i], 0);
      out_.put("\n");
    }
    if (values_.empty()) {
      out_.put("return\n");
    } else {
      out_.put("return obj1");
      for (std::size_t i = 1; i < values_.size(); ++i) {
        out_.put(" ,obj");
        writeIndex(out_, i + 1);
      }
      out_.put("\n");
    }
    return out_.take();
  }

 private:
  // Up to this many tables are counted in a list; more go into a map as well.
  static constexpr std::size_t kListedTables = 32;

  // Every table gets the number of references to it; one met again is not walked again.
  void count(const Value& v) {
    TablePtr t = v.table();
    if (!t) return;
    if (int* references = counted(t.get())) {
      ++*references;
      return;
    }
    met_.emplace_back(t, 1);
    if (met_.size() > kListedTables) {
      if (index_.empty())
        for (std::size_t i = 0; i < met_.size(); ++i) index_.emplace(met_[i].first.get(), i);
      else
        index_.emplace(t.get(), met_.size() - 1);
    }
    const auto walk = [this](const auto&, const Value& value) { count(value); };
    t->forEachEntry(walk, walk);
  }

  int* counted(const Table* t) {
    if (!index_.empty()) {
      const auto it = index_.find(t);
      return it == index_.end() ? nullptr : &met_[it->second].second;
    }
    for (auto& [table, references] : met_)
      if (table.get() == t) return &references;
    return nullptr;
  }

  void writeValue(const Value& v, int depth) {
    switch (v.kind()) {
      case Value::Kind::Number: writeNumber(out_, v.number()); return;
      case Value::Kind::Text: writeText(out_, v.text()); return;
      case Value::Kind::Boolean:
        if (v.boolean())
          out_.put("true");
        else
          out_.put("false");
        return;
      case Value::Kind::Table: writeTable(v.table(), depth); return;
      case Value::Kind::Nil:
      case Value::Kind::Object:
      case Value::Kind::Vec2:
      case Value::Kind::Vec3:
      case Value::Kind::Vec4:
      case Value::Kind::Shader:
      case Value::Kind::Curve: out_.put("nil"); return;
    }
  }

  void writeTable(const TablePtr& t, int depth) {
    if (!shared_.empty())
      if (const auto it = shared_.find(t.get()); it != shared_.end()) {
        out_.put("__so[");
        writeIndex(out_, static_cast<std::size_t>(it->second));
        out_.put(']');
        return;
      }
    out_.put("{\n");
    const std::size_t indent = static_cast<std::size_t>(depth + 1);
    const auto numbered = [&](double key, const Value& value) {
      out_.tabs(indent);
      writeKey(out_, key);
      out_.put(" = ");
      writeValue(value, depth + 1);
      out_.put(";\n");
    };
    const auto named = [&](const std::string& key, const Value& value) {
      // The line's start in one go, tabs and ["key"] = , unless the key needs escapes.
      char* at = out_.room(indent + key.size() + 7);
      std::memset(at, '\t', indent);
      at += indent;
      *at++ = '[';
      *at++ = '"';
      if (copyPlain(at, key)) {
        at += key.size();
        std::memcpy(at, "\"] = ", 5);
        out_.wrote(at + 5);
      } else {
        out_.tabs(indent);
        writeKey(out_, key);
        out_.put(" = ");
      }
      writeValue(value, depth + 1);
      out_.put(";\n");
    };
    t->forEachEntry(numbered, named);
    out_.tabs(static_cast<std::size_t>(depth));
    out_.put("}");
  }

  const std::vector<Value>& values_;
  std::vector<std::pair<TablePtr, int>> met_;           // every table, in the order first met, and its references
  std::unordered_map<const Table*, std::size_t> index_;  // table -> place in met_, once met_ is long
  std::unordered_map<const Table*, int> shared_;         // shared table -> its number
  std::vector<TablePtr> sharedOrder_;
  Output out_;
};

}  // namespace

std::string tableToString(const std::vector<Value>& values) {
  return Writer(values).write();
}

std::string tableToString(const Value& value) {
  return tableToString(std::vector<Value>{value});
}

}  // namespace frame
