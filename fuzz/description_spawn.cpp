// Any bytes as a prefab description: building it into a running scene either gives objects or
// logs why not, and never crashes, hangs or leaks. Components get settings of every kind; the
// input may include itself, directly or through another prefab.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/core.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::World& w = fuzzing::world();
  frame::core::reset();
  // A prefab the input may include, which includes the input again: a loop through another.
  w.platform.fakeFiles().files["prefabs/other.prefab"] = R"([{"name": "o", "prefab": "prefabs/fuzz.prefab"}])";
  w.platform.fakeFiles().files["prefabs/fuzz.prefab"] = std::string(reinterpret_cast<const char*>(data), size);
  frame::core::spawn("prefabs/fuzz.prefab");
  w.engine->runFrame();
  // Take everything down again so each input starts from an empty scene.
  const auto children = w.engine->scene().root()->children();
  for (const auto& child : children) frame::core::destroy(child);
  w.engine->runFrame();
  return 0;
}
