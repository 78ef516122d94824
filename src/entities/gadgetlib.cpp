/*
 * Holds the built-in catalogue of craft parts and scenery props as tables, and looks entries up by
 * key or by class. The tables are assembled once, on first use, by small builders that each fill a
 * group of fields. GadgetDef::record turns an entry into the same JSON form a vehicle file uses,
 * leaving out fields that are not set. gadgetKindOf goes the other way, from a record to the class
 * to build and the entry behind it.
 */
#include "entities/gadgetlib.h"

namespace entities {

using nlohmann::json;

namespace {

json vec(engine::Vec2 v) { return json{{"x", v.x}, {"y", v.y}}; }

// Unset and zero stay distinct in the record: a delay of 0 is written as 0, while an absent one
// leaves no key at all.
template <typename T>
void put(json& record, const char* key, const std::optional<T>& value) {
  if (value) record[key] = *value;
}

// Small builders so that the tables below read like the catalogue.
GadgetDef part(std::string key, std::string inherit, std::string gadgetClass, std::string name) {
  // Fields not named here keep their defaults, so this must be the innermost call; the other
  // builders take the entry, add their own fields and pass it on.
  GadgetDef d;
  d.key = std::move(key);
  d.inherit = std::move(inherit);
  d.gadgetClass = std::move(gadgetClass);
  d.name = std::move(name);
  return d;
}

// Without a size or shader the record simply lacks those keys, as for the rockets; the icon is
// required.
GadgetDef look(GadgetDef d, std::optional<engine::Vec2> size, std::optional<std::string> shader, std::string icon) {
  d.size = size;
  d.shader = std::move(shader);
  d.icon = std::move(icon);
  return d;
}

// A wheel is round, so it gets a diameter and no size vector; record() writes the diameter under
// "size" as a plain number.
GadgetDef wheelLook(GadgetDef d, double diameter, std::string shader, std::string icon) {
  d.diameter = diameter;
  d.shader = std::move(shader);
  d.icon = std::move(icon);
  return d;
}

// An entry without unlockAt has no "unlockAt" key in its record, which differs from one set to 0.
GadgetDef build(GadgetDef d, double density, double weldStrength, std::optional<double> unlockAt, int maxItems) {
  d.density = density;
  d.weldStrength = weldStrength;
  d.unlockAt = unlockAt;
  d.maxItems = maxItems;
  return d;
}

GadgetDef thrust(GadgetDef d, double power, std::optional<double> delay, std::optional<double> fuel) {
  d.power = power;
  d.delay = delay;
  d.fuel = fuel;
  return d;
}

GadgetDef spin(GadgetDef d, double angularDamping, double minAngVel, double maxAngVel) {
  d.angularDamping = angularDamping;
  d.minAngVel = minAngVel;
  d.maxAngVel = maxAngVel;
  return d;
}

GadgetDef withArea(GadgetDef d, double area) {
  d.area = area;
  return d;
}

GadgetDef withKnock(GadgetDef d, std::string effect) {
  d.knockSoundEffect = std::move(effect);
  return d;
}

// Each nested entry reads from the inside out, and the trailing numbers belong to the enclosing
// builders in that order. For wheel_01, 128 is the diameter given to wheelLook, then 110, 200, 10,
// 5 go to build as density, weld strength, unlockAt and maxItems, and 100, 10, 50 go to spin as
// damping and the two angular velocities.
std::vector<GadgetDef> makeGadgetLib() {
  const auto v = [](float x, float y) { return std::optional<engine::Vec2>(engine::Vec2{x, y}); };
  GadgetDef wheel03 = spin(build(wheelLook(part("wheel_03", "CGadgetWheelSuspension", "WheelPlane", "plane_wheel_01"),
                                           128, "plane_wheel_01_wheel", "side_plane_wheel_icon"),
                                 70, 250, 200, 5),
                           2000, 20, 60);
  // Fields without a builder are set on a named local, which is then placed in the list; this is
  // why wheel03 and rocketx stand outside it.
  wheel03.suspshader = "plane_wheel_01_suspension";
  GadgetDef rocketx = thrust(build(look(part("rocketx_01", "CGadgetThrust", "Rocketx", "rocketx_01"), v(90, 256),
                                        std::nullopt, "side_rocketx_icon"),
                                   50, 4, 300, 4),
                             120, 2, 540);
  rocketx.body = "rocketx_body_01";
  // Order matters where entries share a class: "tobbin" and "doviro" are both "Tobbin", and the
  // lookups by class stop at the first, so a record of that class resolves to "tobbin" and
  // "doviro" is reached by its key only.
  return {
      look(part("tobbin", "CGadgetTobbin", "Tobbin", "tobbin"), std::nullopt, "tobbin_right_body", "side_tobbin_icon"),
      look(part("doviro", "CGadgetTobbin", "Tobbin", "tobbin"), std::nullopt, "doviro_right_body", "side_tobbin_icon"),
      withKnock(build(look(part("wood_plank_01", "CGadgetStruct", "WoodPlank", "wood_plank_01"), v(256, 70),
                           "wood_plank_01", "side_wood_icon"),
                      50, 200, std::nullopt, 10),
                "wood_knock"),
      withKnock(build(look(part("steel_beam_01", "CGadgetStruct", "SteelBeam", "steel_beam_01"), v(256, 66),
                           "steel_beam_01", "side_steel_icon"),
                      100, 400, std::nullopt, 10),
                "steel_knock"),
      withKnock(build(look(part("cardboard_01", "CGadgetStruct", "Cardboard", "cardboard_01"), v(250, 256),
                           "cardboard_01", "side_box_icon"),
                      30, 10, std::nullopt, 10),
                "box_knock"),
      spin(build(wheelLook(part("wheel_01", "CGadgetWheel", "WheelTractor", "tractor_wheel_01"), 128,
                           "tractor_wheel_01", "side_tractor_icon"),
                 110, 200, 10, 5),
           100, 10, 50),
      spin(build(wheelLook(part("wheel_02", "CGadgetWheel", "WheelBike", "bike_wheel_01"), 128, "bike_wheel_01",
                           "side_bike_icon"),
                 70, 50, std::nullopt, 5),
           2000, 20, 60),
      thrust(build(look(part("soda_can_01", "CGadgetSodacan", "SodaCan", "soda_can_01"), v(82, 128), "soda_can_01",
                        "side_soda_icon"),
                   20, 100, 14, 3),
             50, 0, 50),
      thrust(build(look(part("rocket_01", "CGadgetThrust", "Rocket", "rocket_01"), v(90, 256), std::nullopt,
                        "side_rocket_icon"),
                   50, 4, 17.9, 5),
             120, 2, 360),
      withArea(build(look(part("wing_01", "CGadgetWing", "Wing", "wing_01"), v(220, 64), "plane_wing_01",
                          "side_wing_icon"),
                     10, 50, 50, 3),
               20),
      thrust(build(look(part("propeller_01", "CGadgetPropeller", "Propeller", "propeller_01"), v(70, 90),
                        std::nullopt, "side_propeller_icon"),
                   45, 30, 100, 4),
             10, std::nullopt, std::nullopt),
      withArea(build(look(part("bike_horn_01", "CGadgetHorn", "BikeHorn", "bike_horn_01"), v(139, 75),
                          "bike_horn_01", "side_bikehorn_icon"),
                     20, 50, 120, 1),
               20),
      withArea(build(look(part("planetail_01", "CGadgetTail", "PlaneTail", "planetail_01"), v(328, 375),
                          "plane_tail_01", "side_planetail_icon"),
                     5, 50, 250, 1),
               250),
      wheel03,
      rocketx,
      thrust(build(look(part("turbine_01", "CGadgetTurbine", "Turbine", "turbine_01"), v(90, 256), std::nullopt,
                        "side_rocket_icon"),
                   50, 4, 350, 3),
             200, std::nullopt, 6000),
  };
}

// Props have an empty class, so their records carry no "class" and the class lookups pass them
// over. The position is set even though it is the origin, so the record contains it.
GadgetDef prop(std::string key, std::string inherit, std::string name, engine::Vec2 size) {
  GadgetDef d = part(std::move(key), std::move(inherit), "", std::move(name));
  d.size = size;
  d.position = engine::Vec2{0.0f, 0.0f};
  return d;
}

GadgetDef propShader(GadgetDef d, std::string shader) {
  d.shader = std::move(shader);
  return d;
}

// Blocks name a shape instead of a shader, and the static flag appears in their records because it
// is true.
GadgetDef block(GadgetDef d, std::string shape) {
  d.isStatic = true;
  d.shape = std::move(shape);
  return d;
}

std::vector<GadgetDef> makePropLib() {
  GadgetDef model = propShader(prop("model", "CGadgetModel", "Model", {128, 128}), "star");
  model.viewModel = "models/sandbox_scene.obj";
  model.collitionModel = "models/leaf_collition.obj";
  return {
      propShader(prop("star", "CGadgetStar", "Star", {128, 128}), "star"),
      model,
      propShader(prop("grass_01", "CGadgetSprite", "Grass 01", {512, 2048}), "grass_01"),
      propShader(prop("grass_02", "CGadgetSprite", "Grass 02", {512, 2048}), "grass_02"),
      propShader(prop("grass_03", "CGadgetSprite", "Grass 03", {512, 2048}), "grass_03"),
      propShader(prop("sprite", "CGadgetSprite", "Sprite", {256, 256}), "tractor_wheel_01"),
      block(prop("block_box", "CGadgetStruct", "Block Box", {256, 256}), "box"),
      block(prop("block_circle", "CGadgetStruct", "Block Circle", {256, 256}), "circle"),
  };
}

}  // namespace

// Optional fields become keys only when set, so a reader can tell a missing value from a zero. The
// catalogue key is not written; a part's entry is found again through "class".
json GadgetDef::record() const {
  json r{{"inherit", inherit}, {"name", name}};
  if (!gadgetClass.empty()) r["class"] = gadgetClass;
  if (size) r["size"] = vec(*size);
  // Shares the key "size" with the vector above: wood_plank_01 yields {"x": 256, "y": 70},
  // wheel_01 yields 128. Were both set, the diameter would replace the vector, being written
  // later.
  put(r, "size", diameter);
  put(r, "shader", shader);
  put(r, "icon", icon);
  put(r, "density", density);
  put(r, "weldStrength", weldStrength);
  put(r, "knockSoundEffect", knockSoundEffect);
  put(r, "power", power);
  put(r, "delay", delay);
  put(r, "fuel", fuel);
  put(r, "area", area);
  put(r, "body", body);
  put(r, "suspshader", suspshader);
  put(r, "angularDamping", angularDamping);
  put(r, "minAngVel", minAngVel);
  put(r, "maxAngVel", maxAngVel);
  put(r, "dampingRatio", dampingRatio);
  put(r, "frequencyHz", frequencyHz);
  put(r, "unlockAt", unlockAt);
  put(r, "maxItems", maxItems);
  // Written only when true; a missing "static" therefore stands for false.
  if (isStatic) r["static"] = true;
  put(r, "shape", shape);
  if (position) r["position"] = vec(*position);
  put(r, "viewModel", viewModel);
  put(r, "collitionModel", collitionModel);
  return r;
}

const std::vector<GadgetDef>& gadgetlib() {
  // The vector is const and lives until the program ends, so pointers to its entries, such as a
  // part's def, stay valid. A change that let it grow at run time would break them.
  static const std::vector<GadgetDef> library = makeGadgetLib();
  return library;
}

const std::vector<GadgetDef>& proplib() {
  static const std::vector<GadgetDef> library = makePropLib();
  return library;
}

// Scans in table order and returns the first match. The pointer refers into the given library, so
// a temporary vector must not be passed.
const GadgetDef* findGadgetDef(const std::vector<GadgetDef>& library, const std::string& key) {
  for (const GadgetDef& d : library)
    if (d.key == key) return &d;
  return nullptr;
}

// The class supplies both the class name and the entry, then the record's own "inherit" is
// applied. {"class": "WoodPlank"} gives "CGadgetStruct" with the wood_plank_01 entry. With neither
// key usable, the name stays empty and the entry null, which the factory reports as an error.
GadgetKind gadgetKindOf(const json& record) {
  GadgetKind kind;
  if (!record.is_object()) return kind;
  const auto cls = record.find("class");
  if (cls != record.end() && cls->is_string()) {
    const std::string wanted = cls->get<std::string>();
    for (const std::vector<GadgetDef>* library : {&gadgetlib(), &proplib()}) {
      for (const GadgetDef& d : *library) {
        if (!d.gadgetClass.empty() && d.gadgetClass == wanted) {
          kind = {d.inherit, &d};
          // Leaves the inner loop only, so the props are still searched and a match there would
          // win. As no prop has a class, the part's entry stands.
          break;
        }
      }
    }
  }
  const auto inherit = record.find("inherit");
  // Replaces the class name but keeps the entry, so a record can build another class and still
  // refer to its catalogue entry.
  if (inherit != record.end() && inherit->is_string()) kind.className = inherit->get<std::string>();
  return kind;
}

// Searches the craft parts only. The test for an empty class keeps an empty argument from matching
// an entry that has none.
const GadgetDef* getGadgetByClass(const std::string& gadgetClass) {
  for (const GadgetDef& d : gadgetlib())
    if (!d.gadgetClass.empty() && d.gadgetClass == gadgetClass) return &d;
  return nullptr;
}

}  // namespace entities
