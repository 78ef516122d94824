// The reader half of the stored text form of tables: a recursive-descent parser of exactly the
// subset the writer produces. It builds values only; nothing in the text is ever run.

#include <charconv>
#include <cmath>
#include <limits>

#include "frame/table.h"
#include "frame/tabletext.h"

namespace frame {

namespace {

struct Token {
  enum class Kind { Name, Number, Text, Symbol, End };
  Kind kind = Kind::End;
  std::string_view source;  // the token as it stands in the text (a text without its quotes)
  std::string unescaped;    // a text's bytes when it holds escapes
  bool escaped = false;
  double number = 0.0;
  std::size_t at = 0;  // offset of the token's first byte
  // The name, the text's bytes or the symbol.
  std::string_view text() const { return escaped ? std::string_view(unescaped) : source; }
  bool is(Kind k, std::string_view what) const { return kind == k && source == what; }
};

// Thrown inside the reader only; read() turns it into the result's message.
struct ReadError {
  std::size_t at;
  std::string what;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
  return isNameStart(c) || isDigit(c);
}

std::string describeByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  return "byte " + std::to_string(byte);
}

// 'what', in quotes.
std::string quoted(std::string_view what) {
  std::string out;
  out.reserve(what.size() + 2);
  out += '\'';
  out.append(what);
  out += '\'';
  return out;
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Token::Kind::Name: return quoted(t.source);
    case Token::Kind::Number: return "a number";
    case Token::Kind::Text: return "a text";
    case Token::Kind::Symbol: return quoted(t.source);
    case Token::Kind::End: return "the end of the text";
  }
  return "";
}

// A literal too large or too small for a double: the infinity or zero it tends to. Only called
// on a well-formed literal, once the conversion reported it out of range.
double outOfRange(std::string_view literal) {
  const bool negative = !literal.empty() && literal[0] == '-';
  std::size_t i = negative ? 1 : 0;
  long long magnitude = 0;  // decimal position of the first non-zero digit, before the exponent
  bool seenNonZero = false;
  for (bool fraction = false; i < literal.size() && literal[i] != 'e' && literal[i] != 'E'; ++i) {
    if (literal[i] == '.') {
      fraction = true;
    } else if (!seenNonZero && literal[i] == '0') {
      if (fraction) --magnitude;
    } else if (!fraction) {
      seenNonZero = true;
      ++magnitude;
    } else if (!seenNonZero) {
      seenNonZero = true;
    }
  }
  long long exponent = 0;
  if (i < literal.size()) {
    ++i;
    const bool negativeExponent = literal[i] == '-';
    if (literal[i] == '-' || literal[i] == '+') ++i;
    for (; i < literal.size(); ++i) exponent = std::min(exponent * 10 + (literal[i] - '0'), 1000000000LL);
    if (negativeExponent) exponent = -exponent;
  }
  const double result = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -result : result;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  TableReadResult read() {
    TableReadResult result;
    try {
      result.value = chunk();
    } catch (const ReadError& e) {
      // The shared tables may link in cycles until settled: unlink them before letting go.
      for (const TablePtr& t : shared_) t->clear();
      result.value = Value();
      result.error = where(e.at) + ": " + e.what;
    }
    return result;
  }

 private:
  Value chunk() {
    bool boundFirst = false;  // "local" already taken by the first binding
    if (acceptName("local")) {
      if (acceptName("__so"))
        sharedBlock();
      else
        boundFirst = true;
    }
    if (!boundFirst)
      while (peek().is(Token::Kind::Name, "__so")) assignment();
    std::vector<Value> bound;
    while (boundFirst || acceptName("local")) {
      boundFirst = false;
      expectName("obj" + std::to_string(bound.size() + 1));
      expectSymbol("=");
      bound.push_back(value(0));
    }
    expectName("return");
    for (std::size_t i = 0; i < bound.size(); ++i) {
      if (i > 0) expectSymbol(",");
      expectName("obj" + std::to_string(i + 1));
    }
    if (peek().kind != Token::Kind::End) fail(peek(), "the end of the text after the return line");

    // Without shared tables every table was made where it stands, held once: they form trees
    // of strong references, nested no deeper than table() lets them.
    if (shared_.empty()) return bound.empty() ? Value() : bound.front();
    std::vector<TablePtr> roots;
    for (const Value& v : bound)
      if (TablePtr t = v.table()) roots.push_back(std::move(t));
    roots.insert(roots.end(), shared_.begin(), shared_.end());
    if (Table::settleReferences(roots) > kMaxTableNesting)
      throw ReadError{text_.size(), "tables nested more than " + std::to_string(kMaxTableNesting) + " deep"};
    return bound.empty() ? Value() : bound.front();
  }

  // local __so = { {}; {}; ... }
  void sharedBlock() {
    expectSymbol("=");
    expectSymbol("{");
    while (acceptSymbol("{")) {
      expectSymbol("}");
      expectSymbol(";");
      shared_.push_back(newTable());
    }
    expectSymbol("}");
  }

  // __so[n][key] = value;
  void assignment() {
    expectName("__so");
    const TablePtr target = sharedReference();
    expectSymbol("[");
    Key k = key();
    expectSymbol("]");
    expectSymbol("=");
    Value v = value(0);
    expectSymbol(";");
    target->setUnsettled(std::move(k), std::move(v));
  }

  // [n] after "__so": one of the declared shared tables.
  TablePtr sharedReference() {
    expectSymbol("[");
    const Token& t = next();
    if (t.kind != Token::Kind::Number) fail(t, "the number of a shared table");
    if (t.number != std::floor(t.number) || t.number < 1 || t.number > static_cast<double>(shared_.size()))
      throw ReadError{t.at, "shared table " + std::string(t.source) + " was not declared"};
    const auto n = static_cast<std::size_t>(t.number);  // t goes with the next token
    expectSymbol("]");
    return shared_[n - 1];
  }

  Key key() {
    const Token& t = next();
    if (t.kind == Token::Kind::Number) return Key(t.number);
    if (t.kind == Token::Kind::Text) return Key(t.text());
    fail(t, "a number or a text as key");
  }

  // depth: how many tables enclose this value.
  // The token read stays valid as long as nothing further is read, which every case below keeps
  // to (a table takes its opening token's place before it reads on).
  Value value(std::size_t depth) {
    const Token& t = next();
    switch (t.kind) {
      case Token::Kind::Number: return Value(t.number);
      case Token::Kind::Text: return Value(t.text());
      case Token::Kind::Name:
        if (t.source == "nil") return Value();
        if (t.source == "true") return Value(true);
        if (t.source == "false") return Value(false);
        if (t.source == "__so") return Value(sharedReference());
        break;
      case Token::Kind::Symbol:
        if (t.source == "{") return table(t, depth + 1);
        break;
      case Token::Kind::End: break;
    }
    fail(t, "a value");
  }

  // The entries after "{", up to and including "}".
  Value table(const Token& open, std::size_t depth) {
    if (depth > kMaxTableNesting)
      throw ReadError{open.at, "tables nested more than " + std::to_string(kMaxTableNesting) + " deep"};
    TablePtr t = newTable();
    while (!acceptSymbol("}")) {
      expectSymbol("[");
      Key k = key();
      expectSymbol("]");
      expectSymbol("=");
      Value v = value(depth);
      expectSymbol(";");
      // An entry whose value is nil is left out (and removes an earlier one of the same key).
      t->setUnsettled(std::move(k), std::move(v));
    }
    return Value(std::move(t));
  }

  // Tokens.

  const Token& peek() {
    if (!peeked_) {
      lex(lookahead_);
      peeked_ = true;
    }
    return lookahead_;
  }
  // The next token; valid until the next call that reads one.
  const Token& next() {
    peek();
    peeked_ = false;
    return lookahead_;
  }
  // Takes the next token when it is that name or symbol. Nothing is kept of a name or symbol
  // but its kind and place, so the peeked token is simply dropped.
  bool acceptName(std::string_view name) {
    if (!peek().is(Token::Kind::Name, name)) return false;
    peeked_ = false;
    return true;
  }
  bool acceptSymbol(std::string_view symbol) {
    if (!peek().is(Token::Kind::Symbol, symbol)) return false;
    peeked_ = false;
    return true;
  }
  void expectName(std::string_view name) {
    if (!acceptName(name)) fail(peek(), quoted(name));
  }
  void expectSymbol(std::string_view symbol) {
    if (!acceptSymbol(symbol)) fail(peek(), quoted(symbol));
  }
  [[noreturn]] void fail(const Token& met, const std::string& expected) {
    throw ReadError{met.at, "expected " + expected + ", found " + describe(met)};
  }

  void skipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (c == '-' && text_.substr(pos_, 4) == "--[[") {
        const std::size_t end = text_.find("]]", pos_ + 4);
        if (end == std::string_view::npos) throw ReadError{pos_, "unfinished comment"};
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  // Reads the next token into t (which keeps the room of its unescaped text).
  void lex(Token& t) {
    skipSpace();
    t.kind = Token::Kind::End;
    t.source = {};
    t.escaped = false;
    t.at = pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (isNameStart(c)) {
      t.kind = Token::Kind::Name;
      while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
      t.source = text_.substr(t.at, pos_ - t.at);
    } else if (isDigit(c) || (c == '-' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
      lexNumber(t);
    } else if (c == '"') {
      lexText(t);
    } else if (std::string_view("{}[]=;,").find(c) != std::string_view::npos) {
      t.kind = Token::Kind::Symbol;
      t.source = text_.substr(pos_, 1);
      ++pos_;
    } else {
      throw ReadError{pos_, "unexpected " + describeByte(c)};
    }
  }

  // Optional minus, digits, optional fraction, optional exponent.
  void lexNumber(Token& t) {
    auto digits = [&] {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
      if (pos_ == start) throw ReadError{t.at, "malformed number"};
    };
    if (text_[pos_] == '-') ++pos_;
    digits();
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      digits();
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      digits();
    }
    if (pos_ < text_.size() && (isNameChar(text_[pos_]) || text_[pos_] == '.')) throw ReadError{t.at, "malformed number"};
    const std::string_view literal = text_.substr(t.at, pos_ - t.at);
    t.kind = Token::Kind::Number;
    t.source = literal;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), t.number);
    if (result.ec == std::errc::result_out_of_range) t.number = outOfRange(literal);
  }

  void lexText(Token& t) {
    t.kind = Token::Kind::Text;
    ++pos_;
    // Most texts hold no escape: they stand in the text as they are.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && text_[pos_] != '\n' &&
           text_[pos_] != '\r')
      ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      t.source = text_.substr(start, pos_ - start);
      ++pos_;
      return;
    }
    t.escaped = true;
    t.unescaped.assign(text_.substr(start, pos_ - start));
    std::string& out = t.unescaped;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') throw ReadError{t.at, "unfinished text"};
      const char c = text_[pos_++];
      if (c == '"') return;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) throw ReadError{t.at, "unfinished text"};
      const char e = text_[pos_++];
      switch (e) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '\n': out += '\n'; break;
        default: {
          if (!isDigit(e)) throw ReadError{pos_ - 2, "unknown escape \\" + std::string(1, e)};
          int byte = e - '0';
          for (int n = 1; n < 3 && pos_ < text_.size() && isDigit(text_[pos_]); ++n) byte = byte * 10 + (text_[pos_++] - '0');
          if (byte > 255) throw ReadError{pos_, "escape beyond 255"};
          out += static_cast<char>(byte);
        }
      }
    }
  }

  // "line L, column C" of an offset (both from 1, columns in bytes).
  std::string where(std::size_t at) const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  Token lookahead_;
  bool peeked_ = false;
  std::vector<TablePtr> shared_;
};

}  // namespace

TableReadResult stringToTable(std::string_view text) {
  return Reader(text).read();
}

}  // namespace frame
