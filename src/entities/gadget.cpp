/*
 * Serves the state and hooks that parts share: properties by name, their text forms, the button,
 * welding strength and background tasks. The text functions look up a property's type and then go
 * through the virtual getProperty and setProperty, so a subclass that overrides those two gets
 * matching text forms as well. Names without a field live in a JSON object, where writing null
 * removes the entry. The optional operations are looked up once by dynamic_cast and cached. Tasks
 * started through runTask are remembered weakly and killed by destroy or, at the latest, by the
 * destructor.
 */
#include "entities/gadget.h"

#include <cassert>
#include <cstdio>

#include "frame/collider2d.h"
#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "entities/burnthruster.h"
#include "entities/chargedthruster.h"
#include "entities/gadgetpropeller.h"
#include "entities/gadgetsodacan.h"
#include "entities/gadgetthrust.h"
#include "entities/gadgetturbine.h"
#include "frame/keycap.h"
#include "frame/mthread.h"

namespace entities {

using nlohmann::json;

namespace {

// Patterns with fewer than three conversions are fine, because printf ignores surplus arguments.
// Output longer than 127 characters is cut, not overrun.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
  return buffer;
}

}  // namespace

// The members of a subclass are already gone when this runs, so a task that uses them has to be
// ended earlier, through destroy().
CGadget::~CGadget() { killTasks(); }

std::string CGadget::getName() const { return "CGadget"; }

void CGadget::findOperations() const {
  // The part itself is not changed: the operations are asked of it as the caller holds it.
  auto* self = const_cast<CGadget*>(this);
  // These casts go sideways, from CGadget to an interface the complete class may also inherit,
  // which works only through the run-time type. Inside a constructor that type is still the
  // base's, and the nulls found then would be cached for good.
  operations_.doUI = dynamic_cast<GadgetDoUI*>(self);
  operations_.doUpdateFixed = dynamic_cast<GadgetDoUpdateFixed*>(self);
  operations_.refuel = dynamic_cast<GadgetRefuel*>(self);
  operations_.thrusters = {dynamic_cast<const CBurnThruster*>(this),  dynamic_cast<const CChargedThruster*>(this),
                           dynamic_cast<const CGadgetThrust*>(this),  dynamic_cast<const CGadgetTurbine*>(this),
                           dynamic_cast<const CGadgetSodacan*>(this), dynamic_cast<const CGadgetPropeller*>(this)};
  operations_.asked = true;
}

engine::ObjectPtr CGadget::getSceneObject() const { return so; }

const PropertyList& CGadget::getProperties() const {
  static const PropertyList list = {{"class", PropertyType::String}};
  return list;
}

json CGadget::getProperty(const std::string& name) const {
  if (name == "class") return gadgetClass.empty() ? getName() : gadgetClass;
  // An unset strength reads as null, not as the 50 that combineStrength assumes for it.
  if (name == "weldStrength") return weldStrength ? json(*weldStrength) : json();
  const auto it = storedProperties_.find(name);
  return it == storedProperties_.end() ? json() : *it;
}

std::optional<PropertyType> CGadget::getPropertyType(const std::string& name) const {
  for (const PropertyDescriptor& d : getProperties())
    if (d.name == name) return d.type;
  return std::nullopt;
}

// A value that does not fit its declared type breaks out of the switch and is printed as it is: a
// Float property holding the string "abc" gives "abc". A name without a descriptor counts as
// String, so a stored number 2.5 comes out through dump() as "2.5".
std::string CGadget::getPropertyAsString(const std::string& name) const {
  const json value = getProperty(name);
  if (value.is_null()) return "nil";
  // A missing component counts as 0, and so does each component of a value that is not an object:
  // a Vector2 of {"x": 3} prints "{x=3.00, y=0.00}".
  const auto number = [&](const char* key) { return value.is_object() ? value.value(key, 0.0) : 0.0; };
  switch (getPropertyType(name).value_or(PropertyType::String)) {
    case PropertyType::Vector2: return format("{x=%.2f, y=%.2f}", number("x"), number("y"));
    case PropertyType::Vector3: return format("{x=%.2f, y=%.2f, z=%.2f}", number("x"), number("y"), number("z"));
    case PropertyType::Float:
      if (value.is_number()) return format("%.4f", value.get<double>());
      break;
    case PropertyType::Integer:
      if (value.is_number()) {
        char buffer[32];
        // The cast drops the fraction instead of rounding, so 3.9 prints "3".
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value.get<double>()));
        return buffer;
      }
      break;
    case PropertyType::Boolean:
      if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
      break;
    case PropertyType::String: break;
  }
  return value.is_string() ? value.get<std::string>() : value.dump();
}

void CGadget::setProperty(const std::string& name, const json& a, double, double) {
  if (name == "class") {
    gadgetClass = a.is_string() ? a.get<std::string>() : "";
  } else if (name == "weldStrength") {
    // Anything but a number clears the strength, which puts the part back on the default in
    // combineStrength.
    weldStrength = a.is_number() ? std::optional<double>(a.get<double>()) : std::nullopt;
  } else if (a.is_null()) {
    // Erasing and storing null would read back alike; erasing keeps the object free of dead names.
    storedProperties_.erase(name);
  } else {
    storedProperties_[name] = a;
  }
}

void CGadget::setPropertyFromString(const std::string& name, const std::string& text) {
  const std::optional<PropertyType> type = getPropertyType(name);
  switch (type.value_or(PropertyType::String)) {
    case PropertyType::Vector2: {
      // Fewer numbers than the vector needs leave the property as it was.
      const std::vector<double> n = printedNumbers(text);
      if (n.size() >= 2) setProperty(name, n[0], n[1]);
      return;
    }
    case PropertyType::Vector3: {
      const std::vector<double> n = printedNumbers(text);
      if (n.size() >= 3) setProperty(name, n[0], n[1], n[2]);
      return;
    }
    case PropertyType::Float:
    case PropertyType::Integer: {
      const std::optional<double> n = textToNumber(text);
      // Text that is no number is passed on as null, which clears the property, unlike the vector
      // cases, which leave it alone.
      setProperty(name, n ? json(*n) : json());
      return;
    }
    // The comparison is exact: "TRUE" or "yes" sets false.
    case PropertyType::Boolean: setProperty(name, text == "true" || text == "1"); return;
    case PropertyType::String: setProperty(name, text); return;
  }
}

void CGadget::setSelected(bool selected) {
  if (!sprite) return;
  sprite->color = selected ? engine::Vec4{1.0f, 0.5f, 0.5f, 1.0f} : engine::Vec4{1.0f, 1.0f, 1.0f, 1.0f};
}

json CGadget::save() const { return json{{"inherit", getName()}, {"class", getProperty("class")}}; }

void CGadget::load(const json& record, const std::optional<std::string>&) {
  const auto it = record.find("class");
  // A record without a text "class" empties the field, and getProperty then answers getName() in
  // its place.
  gadgetClass = it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

void CGadget::destroy() { killTasks(); }

engine::ObjectPtr CGadget::weldOn(CGadget&) { return nullptr; }

void CGadget::unweld() {
  // Group 0 ends the mutual pass-through that weldedGroup gave the collider, so category and mask
  // bits decide its collisions again.
  if (frame::CCollider2D* first = firstCollider()) first->setGroupIndex(0);
  weldCount = 0;
}

// Strengths of 200 and 400 give (200 + 400) × 0.1 = 60; with one side unset, 200 gives (200 + 50)
// × 0.1 = 25.
double CGadget::combineStrength(const CGadget& partner) const {
  return (weldStrength.value_or(50.0) + partner.weldStrength.value_or(50.0)) * 0.1;
}

namespace {
// Keys are worth showing on a desktop's keyboard and while a game controller is connected.
bool showsKeyCaps() {
  engine::Engine& engine = engine::Engine::instance();
  return engine.platform().hasKeyboard() || engine.input().controllerCount() > 0;
}
}  // namespace

// The icon takes precedence. The drawn key name is the fallback for a bound key without a picture,
// and it stays away on a device with neither keyboard nor controller.
void CGadget::renderHardwareButton(float x, float y) {
  if (buttonShader) engine::Engine::instance().gui().rect(x, y, 102.0f, 112.0f, buttonShader);
  // A key the game has no picture of shows its name, where keys are worth showing.
  else if (!buttonHardware.empty() && !frame::keyPicture(buttonHardware) && showsKeyCaps())
    frame::drawKeyHint(buttonHardware, x, y, 102.0f, 112.0f);
}

bool CGadget::touchButton(float x, float y, float w, float h) {
  // Tested before touch and key alike, so a button held while the run ignores buttons counts as
  // released.
  if (!run().buttonsRespond()) return false;
  engine::Engine& engine = engine::Engine::instance();
  if (!engine.gui().touchesIn(x, y, w, h).empty()) return true;
  return !buttonHardware.empty() && engine.input().keyHeld(buttonHardware);
}

frame::CCollider2D* CGadget::firstCollider() const { return so ? so->get<frame::CCollider2D>() : nullptr; }

frame::ThreadPtr CGadget::runTask(std::function<void()> body, const std::string& name) {
  frame::ThreadPtr task = frame::mthread().run(std::move(body), name.empty() ? getName() : name);
  // The list holds weak pointers, so it does not keep a finished task alive. Expired entries stay
  // until killTasks empties the list.
  tasks_.push_back(task);
  return task;
}

void CGadget::killTasks() {
  std::vector<std::weak_ptr<frame::CThread>> tasks;
  // The list is emptied before the first kill, so the loop walks a private copy and a second call,
  // such as the destructor's after destroy(), finds nothing left to do.
  tasks.swap(tasks_);
  for (const auto& weak : tasks)
    if (frame::ThreadPtr task = weak.lock()) frame::mthread().kill(task);
}

}  // namespace entities
