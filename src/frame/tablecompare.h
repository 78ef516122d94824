#pragma once
// Deep comparison of values: the same shape of tables (sharing and cycles included) holding
// equal numbers, texts, booleans and the same objects, whatever the order of their keys. For
// checks of the text form's round trip (tests and the fuzzer).

#include "frame/table.h"

namespace frame {

bool sameValue(const Value& a, const Value& b);

}  // namespace frame
