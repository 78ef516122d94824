#pragma once
// Tables kept in a key-value store under a key, in the stored text form.

#include <string>

#include "frame/tabletext.h"
#include "platform/Platform.h"

namespace frame {

// Stores the text form of value under key (no commit: the caller commits).
void storeTable(platform::KeyValueStore& store, const std::string& key, const Value& value);
// The value stored under key. No text stored: nil and no error; a text that does not read: nil
// and the reader's message.
TableReadResult retrieveTable(const platform::KeyValueStore& store, const std::string& key);

}  // namespace frame
