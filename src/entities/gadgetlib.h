#pragma once
// The catalogues of part kinds: gadgetlib (the craft parts) and proplib (the scenery props).
// Each entry is a complete part record (record()) for a freshly placed part of its kind, plus
// catalogue data that only some behaviours read: the knock of structural parts, the strength
// of thrusters, the spring of suspension wheels. Read-only; entries live for the whole program,
// so parts keep plain pointers to them.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace entities {

struct GadgetDef {
  std::string key;      // the entry's key in its catalogue ("wood_plank_01")
  std::string inherit;  // the class that builds the part ("CGadgetStruct")
  std::string gadgetClass;  // the kind's identifier ("WoodPlank"); empty for props
  std::string name;
  std::optional<engine::Vec2> size;  // world units
  std::optional<double> diameter;    // wheels: "size" is one number
  std::optional<std::string> shader;
  std::optional<std::string> icon;
  std::optional<double> density;
  std::optional<double> weldStrength;
  std::optional<std::string> knockSoundEffect;
  std::optional<double> power, delay, fuel, area;
  std::optional<std::string> body;        // rocket body shader
  std::optional<std::string> suspshader;  // suspension strut shader
  std::optional<double> angularDamping, minAngVel, maxAngVel;
  std::optional<double> dampingRatio, frequencyHz;
  std::optional<double> unlockAt;
  std::optional<int> maxItems;
  bool isStatic = false;
  std::optional<std::string> shape;
  std::optional<engine::Vec2> position;
  std::optional<std::string> viewModel, collitionModel;

  // The entry as a part record, as the factory and the parts' load read one.
  nlohmann::json record() const;
};

// In catalogue order, the order of every scan.
const std::vector<GadgetDef>& gadgetlib();
const std::vector<GadgetDef>& proplib();

// What a part record is built as: the class named by its "inherit", else by the catalogue entry
// of its "class" (a prop entry's match counting over a craft part's); the entry, when one
// matches, is the part's definition. className is empty when neither decides.
struct GadgetKind {
  std::string className;
  const GadgetDef* def = nullptr;
};
GadgetKind gadgetKindOf(const nlohmann::json& record);

// The entry of that key in a catalogue, or null.
const GadgetDef* findGadgetDef(const std::vector<GadgetDef>& library, const std::string& key);
// The first gadgetlib entry whose class is gadgetClass, or null.
const GadgetDef* getGadgetByClass(const std::string& gadgetClass);

}  // namespace entities
