/*
 * Turns the level that touchButton reports into one honk per press. The fixed step keeps the
 * state, and doUI only reads it to choose the picture, so drawing never triggers a sound. The
 * optional area is carried through properties and records but plays no part in the honk.
 */
#include "entities/gadgethorn.h"

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "entities/gadgetrecord.h"
#include "frame/core.h"
#include "frame/sound.h"

namespace entities {

using nlohmann::json;

std::string CGadgetHorn::getName() const { return "CGadgetHorn"; }

const PropertyList& CGadgetHorn::getProperties() const {
  static const PropertyList list = joinProperties(
      {{"area", PropertyType::Float}, {"angleMin", PropertyType::Float}, {"angleMax", PropertyType::Float}},
      CGadget::getProperties());
  return list;
}

json CGadgetHorn::getProperty(const std::string& name) const {
  if (name == "area") return area ? json(*area) : json();
  return CGadgetStruct::getProperty(name);
}

void CGadgetHorn::setProperty(const std::string& name, const json& a, double b, double c) {
  if (name == "area") {
    // A value that is not a number unsets the area, and save then leaves the key out.
    area = a.is_number() ? std::optional<double>(a.get<double>()) : std::nullopt;
    return;
  }
  CGadgetStruct::setProperty(name, a, b, c);
}

json CGadgetHorn::save() const {
  json r = CGadgetStruct::save();
  if (area) r["area"] = *area;
  return r;
}

void CGadgetHorn::load(const json& record, const std::optional<std::string>& name) {
  CGadgetStruct::load(record, name);
  area = optionalNumber(record, "area");
  button = frame::core::getShader("btn_bikehorn_off");
  buttonActive = frame::core::getShader("btn_bikehorn_on");
}

void CGadgetHorn::doUpdateFixed(double) {
  if (!touchButton(buttonX, buttonY, buttonSize, buttonSize)) {
    // Release re-arms the horn. touchButton also reports a release while the run's buttons do not
    // respond, so a button held through such a phase honks again afterwards.
    state = State::idle;
    return;
  }
  // Only the step that finds the horn idle plays the sound; later steps of the same press see play
  // and do nothing.
  if (state == State::idle) {
    // The sound catalogue has no "horn" yet: the player logs the miss and stays silent.
    frame::sound().play("horn");
    state = State::play;
  }
}

void CGadgetHorn::doUI(float x, float y, float size, int) {
  engine::Gui& gui = engine::Engine::instance().gui();
  // White draws the picture in its own colours, whatever tint was set before; popColor must follow
  // to restore that tint for other drawing.
  gui.pushColor(1.0f, 1.0f, 1.0f, 1.0f);
  gui.rect(x, y, size, size, state == State::play ? buttonActive : button);
  gui.popColor();
  // Its key, as on every button.
  const engine::Vec2 key = keyIconAt(x, y, size);
  renderHardwareButton(key.x, key.y);
}

}  // namespace entities
