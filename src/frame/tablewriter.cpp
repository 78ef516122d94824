// The writer half of the stored text form of tables.

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "frame/table.h"
#include "frame/tabletext.h"

namespace frame {

namespace {

void writeNumber(std::string& out, double number) {
  // The reader takes no "inf" or "nan": a stored saved game must stay readable.
  if (std::isnan(number)) number = 0.0;
  if (std::isinf(number)) number = std::copysign(std::numeric_limits<double>::max(), number);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 14);
  out.append(buffer, result.ptr);
}

void writeText(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\000"; break;
      default: out += c;
    }
  }
  out += '"';
}

class Writer {
 public:
  explicit Writer(const std::vector<Value>& values) : values_(values) {}

  std::string write() {
    for (const Value& v : values_) count(v);
    if (!met_.empty()) {
      out_ += "local __so = {\n";
      for (const TablePtr& t : met_)
        if (counts_[t.get()] > 1) {
          shared_.emplace(t.get(), static_cast<int>(shared_.size()) + 1);
          sharedOrder_.push_back(t);
          out_ += "{};";
        }
      out_ += "\n} \n";
    }
    for (std::size_t n = 0; n < sharedOrder_.size(); ++n)
      for (const auto& [key, value] : sharedOrder_[n]->entries()) {
        out_ += "__so[" + std::to_string(n + 1) + "][";
        writeValue(key.toValue(), 0);
        out_ += "] = ";
        writeValue(value, 0);
        out_ += ";\n";
      }
    for (std::size_t i = 0; i < values_.size(); ++i) {
      out_ += "local obj" + std::to_string(i + 1) + " = ";
      writeValue(values_[i], 0);
      out_ += "\n";
    }
    if (values_.empty()) {
      out_ += "return\n";
    } else {
      out_ += "return obj1";
      for (std::size_t i = 1; i < values_.size(); ++i) out_ += " ,obj" + std::to_string(i + 1);
      out_ += "\n";
    }
    return std::move(out_);
  }

 private:
  // Every table gets the number of references to it; one met again is not walked again.
  void count(const Value& v) {
    TablePtr t = v.table();
    if (!t) return;
    if (++counts_[t.get()] > 1) return;
    met_.push_back(t);
    for (const auto& [key, value] : t->entries()) count(value);
  }

  void writeValue(const Value& v, int depth) {
    switch (v.kind()) {
      case Value::Kind::Number: writeNumber(out_, v.number()); return;
      case Value::Kind::Text: writeText(out_, v.text()); return;
      case Value::Kind::Boolean: out_ += v.boolean() ? "true" : "false"; return;
      case Value::Kind::Table: writeTable(v.table(), depth); return;
      case Value::Kind::Nil:
      case Value::Kind::Object: out_ += "nil"; return;
    }
  }

  void writeTable(const TablePtr& t, int depth) {
    if (const auto it = shared_.find(t.get()); it != shared_.end()) {
      out_ += "__so[" + std::to_string(it->second) + "]";
      return;
    }
    out_ += "{\n";
    for (const auto& [key, value] : t->entries()) {
      out_.append(static_cast<std::size_t>(depth + 1), '\t');
      out_ += "[";
      writeValue(key.toValue(), depth + 1);
      out_ += "] = ";
      writeValue(value, depth + 1);
      out_ += ";\n";
    }
    out_.append(static_cast<std::size_t>(depth), '\t');
    out_ += "}";
  }

  const std::vector<Value>& values_;
  std::unordered_map<const Table*, int> counts_;  // looked up only: order comes from met_
  std::vector<TablePtr> met_;                     // every table, in the order first met
  std::unordered_map<const Table*, int> shared_;  // shared table -> its number
  std::vector<TablePtr> sharedOrder_;
  std::string out_;
};

}  // namespace

std::string tableToString(const std::vector<Value>& values) {
  return Writer(values).write();
}

std::string tableToString(const Value& value) {
  return tableToString(std::vector<Value>{value});
}

}  // namespace frame
