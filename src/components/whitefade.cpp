/*
 * Fades, flickers and draws a full-screen white through one shared opacity, level. fadeTo hands
 * this object to a property animation that addresses level by name through get and set, while
 * flicker writes it directly from a task; draw only reads it.
 */
#include "components/whitefade.h"

#include <cmath>

#include "components/memberproperties.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/scene/ComponentRegistry.h"
#include "frame/Screen.h"
#include "frame/moveaction.h"
#include "frame/mthread.h"

namespace frame {

namespace {
constexpr float kWhiteFadeThreshold = 0.01f;
constexpr const char* kName = "whiteFade";
}  // namespace

WhiteFade::WhiteFade() = default;
WhiteFade::~WhiteFade() = default;

void WhiteFade::fadeTo(float goal, double seconds, double (*easing)(double)) {
  fade_ = std::make_unique<CAnimatePropertyAction>(std::make_shared<BorrowedProperties>(*this), kName,
                                                   engine::Value{double{goal}}, seconds, easing);
  fade_->start();
}

void WhiteFade::flicker(double duration, std::weak_ptr<engine::SceneObject> alive) {
  mthread().run(
      [this, duration, alive] {
        const double start = engine::Engine::instance().worldTime();
        for (double t = 0.0; t < duration; t = engine::Engine::instance().worldTime() - start) {
          // Checked after each yield and before level is touched, because this object may have
          // gone with its owner while the task waited.
          if (alive.expired()) return;
          // The product of sines lies in -1 to 1, so level stays within 0.3 to 1; at t = 0 it is
          // 0.3 + 0.7 * 0.5 = 0.65.
          level = static_cast<float>(0.3 + 0.7 * (std::sin(10000.0 * t) * std::sin(2.235 * 10000.0 * t) + 1.0) / 2.0);
          yield();
        }
        if (!alive.expired()) level = 0.0f;
      },
      "doLightning");
}

void WhiteFade::draw(const engine::ShaderPtr& white) const {
  if (level <= kWhiteFadeThreshold) return;
  engine::Gui& gui = engine::Engine::instance().gui();
  gui.pushColor(1.0f, 1.0f, 1.0f, level);
  gui.rect(Screen.min.x, Screen.min.y, Screen.max.x - Screen.min.x, Screen.max.y - Screen.min.y, white);
  gui.popColor();
}

engine::Value WhiteFade::get(const std::string& name) const {
  return name == kName ? engine::detail::toValue(level) : engine::Value{};
}

bool WhiteFade::set(const std::string& name, const engine::Value& value) {
  // Another name returns false and leaves level unchanged.
  return name == kName && engine::detail::assignValue(level, value);
}

}  // namespace frame
