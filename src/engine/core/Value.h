#pragma once
// A value that description settings assign to a component member by name, and that property
// animations read and write by name. Colours are Vec4 (r, g, b, a).

#include <memory>
#include <string>
#include <variant>

#include "engine/core/Interpolator.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

using Value = std::variant<std::monostate, double, bool, std::string, Vec2, Vec3, Vec4, ShaderPtr,
                           std::shared_ptr<InterpolatorF>, std::shared_ptr<InterpolatorV>,
                           std::shared_ptr<InterpolatorV4>>;

}  // namespace engine
