/*
 * Names property types, joins property lists and reads numbers out of text. One reader scans for
 * printed numbers amid other characters, the other accepts a text only if all of it is one number.
 */
#include "entities/gadgetproperty.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace entities {

const char* propertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::String: return "string";
    case PropertyType::Float: return "float";
    case PropertyType::Integer: return "integer";
    case PropertyType::Boolean: return "boolean";
    case PropertyType::Vector2: return "vector2";
    case PropertyType::Vector3: return "vector3";
  }
  return "string";
}

PropertyList joinProperties(PropertyList own, const PropertyList& base) {
  own.insert(own.end(), base.begin(), base.end());
  return own;
}

// From "1.50, 7, -2.25" this gives 1.5 and -2.25: the 7 has no point and is passed over.
std::vector<double> printedNumbers(const std::string& text) {
  std::vector<double> numbers;
  const auto digit = [&](std::size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    std::size_t j = text[i] == '-' ? i + 1 : i;
    if (!digit(j)) {
      ++i;
      continue;
    }
    while (digit(j)) ++j;
    if (j < text.size() && text[j] == '.' && digit(j + 1)) {
      ++j;
      while (digit(j)) ++j;
      numbers.push_back(std::strtod(text.substr(start, j - start).c_str(), nullptr));
      i = j;
    } else {
      // Digits without a point are not a printed number; go on after them.
      i = j;
    }
  }
  return numbers;
}

std::optional<double> textToNumber(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // Without this a blank text would pass the end check below, as nothing is left unread, and come
  // back as 0.
  if (first == last) return std::nullopt;
  const std::string trimmed = text.substr(first, last - first);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // reject a good number. A text such as 1e999 gives none.
  errno = 0;
  const double value = std::strtod(trimmed.c_str(), &end);
  if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE) return std::nullopt;
  return value;
}

}  // namespace entities
