// Any bytes as the shader list and as an animation file: every shader of the list is made, a few
// names are looked up, the animation is read with the list's shaders and played. Never crashes,
// hangs or leaks, whatever the fields hold.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/AnimatedSprite.h"
#include "frame/core.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::World& w = fuzzing::world();
  frame::core::reset();
  const std::string text(reinterpret_cast<const char*>(data), size);
  w.platform.fakeFiles().files["shaders/fuzz.mtl"] = text;
  w.platform.fakeFiles().files["anims/fuzz.anim"] = text;
  frame::core::loadShaders("shaders/fuzz.mtl");
  for (const char* name : {"white", "coin", "none", ""}) (void)frame::core::getShader(name);
  (void)frame::core::makeShader("textures/white.png");
  if (engine::AnimationPtr animation = frame::core::loadAnim("anims/fuzz.anim")) {
    engine::AnimatedSprite sprite;
    sprite.setAnimation(animation);
    for (int step = 0; step < 10; ++step) {
      sprite.advance(0.25f);
      (void)sprite.currentShader();
    }
  }
  return 0;
}
