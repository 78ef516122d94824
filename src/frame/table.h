#pragma once
// The game's tables under the frame's names: the game's code, most of it in namespace frame,
// says Table, TablePtr, Value and Key for the engine's own (engine/core/Table.h).

#include "engine/core/Table.h"

namespace frame {
using engine::FieldHandle;
using engine::Key;
using engine::newTable;
using engine::Table;
using engine::TablePtr;
using engine::Value;
}  // namespace frame
