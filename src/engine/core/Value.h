#pragma once
// The game's one dynamic value: what its tables hold (the saved game, the game state, part
// records and what they hold) and what description settings and property animations assign to
// a component member by name.
//
// A table value is nothing, a number, a text, a boolean, a table or a reference to a game object;
// these are all the text form of a table writes. A member value may also be a vector (colours
// are Vec4: r, g, b, a), a shader or a keyed interpolator; a table never stores those (the text
// form writes them as nil). Tables are shared by reference.
//
// A table reference that would close a cycle of tables is held weakly (see Table): such a
// reference lasts as long as the tables of its cycle are held from outside.

#include <cassert>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Interpolator.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Component;
class Table;
using TablePtr = std::shared_ptr<Table>;

class Value {
 public:
  enum class Kind { Nil, Number, Text, Boolean, Table, Object, Vec2, Vec3, Vec4, Shader, Curve };

  // Nil: no value. Storing nil under a key removes the key.
  Value() = default;
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Value(T number) : data_(static_cast<double>(number)) {}
  Value(bool boolean) : data_(boolean) {}
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(const char* text) : data_(std::string(text)) {}
  // A null table is nil.
  Value(TablePtr table);
  // A game object the value refers to without owning it (the game controller); null is nil.
  Value(Component* object);
  // Member values. A null shader or interpolator is kept as one (a member may be cleared).
  Value(engine::Vec2 v) : data_(v) {}
  Value(engine::Vec3 v) : data_(v) {}
  Value(engine::Vec4 v) : data_(v) {}
  Value(ShaderPtr shader) : data_(std::move(shader)) {}
  Value(std::shared_ptr<InterpolatorF> curve) : data_(std::move(curve)) {}
  Value(std::shared_ptr<InterpolatorV> curve) : data_(std::move(curve)) {}
  Value(std::shared_ptr<InterpolatorV4> curve) : data_(std::move(curve)) {}

  Kind kind() const;
  bool isNil() const { return kind() == Kind::Nil; }
  bool isNumber() const { return std::holds_alternative<double>(data_); }
  bool isText() const { return std::holds_alternative<std::string>(data_); }
  bool isBoolean() const { return std::holds_alternative<bool>(data_); }
  bool isTable() const { return kind() == Kind::Table; }
  bool isObject() const { return std::holds_alternative<Component*>(data_); }
  // Present and not false: the values a condition of the game's scripts takes as true.
  bool truthy() const;

  // The held value; the number 0, an empty text, false or null when the value is of another kind.
  double number() const { return isNumber() ? std::get<double>(data_) : 0.0; }
  const std::string& text() const;
  bool boolean() const { return isBoolean() && std::get<bool>(data_); }
  TablePtr table() const;
  Component* object() const { return isObject() ? std::get<Component*>(data_) : nullptr; }
  // The held value of type T (double, bool, std::string, a vector, ShaderPtr or an interpolator
  // pointer), or null when the value holds another kind. Tables are read with table().
  template <typename T>
  const T* as() const {
    static_assert(!std::is_same_v<T, TablePtr>, "read a table with table()");
    return std::get_if<T>(&data_);
  }

  // Numbers, texts, booleans and vectors by value; tables, objects, shaders and interpolators
  // by identity.
  friend bool operator==(const Value& a, const Value& b);

 private:
  friend class Table;
  struct WeakTable {
    std::weak_ptr<Table> table;
  };
  static Value weak(const TablePtr& table);
  // The table this value refers to, weakly or not (null otherwise).
  Table* tableTarget() const;
  bool isStrongTable() const { return std::holds_alternative<TablePtr>(data_); }
  bool isWeakTable() const { return std::holds_alternative<WeakTable>(data_); }

  std::variant<std::monostate, double, std::string, bool, TablePtr, WeakTable, Component*, engine::Vec2,
               engine::Vec3, engine::Vec4, ShaderPtr, std::shared_ptr<InterpolatorF>,
               std::shared_ptr<InterpolatorV>, std::shared_ptr<InterpolatorV4>>
      data_;
};

// A table key: a number (the list part is 1..n) or a text. Numbers sort before texts.
class Key {
 public:
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Key(T number) : data_(static_cast<double>(number)) {
    assert(!std::isnan(std::get<double>(data_)) && "a table key cannot be NaN");
  }
  Key(std::string text) : data_(std::move(text)) {}
  Key(std::string_view text) : data_(std::string(text)) {}
  Key(const char* text) : data_(std::string(text)) {}

  bool isNumber() const { return std::holds_alternative<double>(data_); }
  double number() const { return isNumber() ? std::get<double>(data_) : 0.0; }
  const std::string& text() const;
  Value toValue() const;

  friend bool operator==(const Key& a, const Key& b) = default;
  friend class Table;  // takes a text key's text over
  friend auto operator<=>(const Key& a, const Key& b) { return a.data_ <=> b.data_; }

 private:
  std::variant<double, std::string> data_;
};

}  // namespace engine
