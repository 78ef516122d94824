#pragma once
// The engine's own component classes, registered by the core script before any description is
// read: sprites, text sprites, animated sprites, the camera, rigid bodies, colliders, emitters.

#include "engine/scene/ComponentRegistry.h"

namespace frame {

void registerEngineClasses(engine::ComponentRegistry& registry);

}  // namespace frame
