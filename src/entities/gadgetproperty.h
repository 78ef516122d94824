#pragma once
// The property descriptors of the parts: a name and a type for every setting that a part lists,
// reads and writes by name (and as text). Values travel as JSON: null for none, numbers, texts,
// booleans, and vectors as objects {"x", "y"} or {"x", "y", "z"}.

#include <optional>
#include <string>
#include <vector>

namespace entities {

enum class PropertyType { String, Float, Integer, Boolean, Vector2, Vector3 };

struct PropertyDescriptor {
  std::string name;
  PropertyType type;
};
using PropertyList = std::vector<PropertyDescriptor>;

// "string", "float", "integer", "boolean", "vector2", "vector3".
const char* propertyTypeName(PropertyType type);

// A class's own descriptors followed by those of its base.
PropertyList joinProperties(PropertyList own, const PropertyList& base);

// The numbers of a text as the property printer writes them (an optional minus sign, digits, a
// point and digits), left to right.
std::vector<double> printedNumbers(const std::string& text);

// The whole text as a number; none when it is not one.
std::optional<double> textToNumber(const std::string& text);

}  // namespace entities
