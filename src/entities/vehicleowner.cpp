/*
 * Builds, saves and tears down the live craft. The editor loads get a checked document from the
 * file's text, recreate the physics and hand the document to loadVehicle, which replaces the old
 * parts, derives the button row and the fixed-update list from the new ones and welds overlapping
 * pairs. The part table owns the parts; both lists and tobbin are plain pointers into it, so
 * removeGadget clears them before a part dies. Name order, with ties in load order, decides
 * saving, fixed updates and welding.
 */
#include "entities/vehicleowner.h"

#include <algorithm>
#include <exception>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "entities/buttonrow.h"
#include "entities/gadgetfactory.h"
#include "entities/jointcomponent.h"
#include "entities/vehiclefile.h"
#include "frame/Screen.h"
#include "frame/core.h"
#include "frame/sound.h"
#include "platform/Log.h"
#include "state/controls.h"

namespace entities {

using nlohmann::json;

namespace {

// A part without a scene object gets the empty name and so sorts before every named part.
std::string partName(const CGadget& gadget) {
  const engine::ObjectPtr so = gadget.getSceneObject();
  return so ? so->name() : "";
}

}  // namespace

CGadget* VehicleOwner::findGadget(const engine::SceneObject* object) const {
  for (const auto& g : gadgets)
    if (g->getSceneObject().get() == object) return g.get();
  return nullptr;
}

json VehicleOwner::getVehicle() const {
  std::vector<const CGadget*> parts;
  for (const auto& g : gadgets) parts.push_back(g.get());
  // Sorts a separate list of pointers, so the table keeps its load order. The sort is stable:
  // parts with equal names are saved in the order they were loaded.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const CGadget* a, const CGadget* b) { return partName(*a) < partName(*b); });
  json document = json::array();
  for (const CGadget* part : parts) document.push_back(part->save());
  return document;
}

void VehicleOwner::editorVehicleDoLoad(const std::string& id, std::optional<engine::Vec2> offset) {
  try {
    const std::string path = vehicleFilePath(id);
    engine::Engine& engine = engine::Engine::instance();
    const std::optional<std::string> text = engine.platform().files().readFile(path);
    platform::logLine("load vehicle: " + path);
    if (!text) {
      platform::log(path, "not found");
      return;
    }
    // Held here: a load from inside this one cannot take the document away.
    const std::shared_ptr<const json> document = parsedVehicleFile(*text);
    // Comes after the parse on purpose: a text that does not read throws above, and the physics
    // and the present craft stay untouched.
    engine.physics().recreate();
    loadVehicle(*document, offset, true);
  } catch (const std::exception& e) {
    showVehicleError(e.what());
  }
}

void VehicleOwner::editorVehicleDoLoadText(const std::string& path, const std::string& text) {
  try {
    platform::logLine("load vehicle: " + path);
    const std::shared_ptr<const json> document = parsedVehicleFile(text);
    engine::Engine::instance().physics().recreate();
    loadVehicle(*document, std::nullopt, true);
  } catch (const std::exception& e) {
    showVehicleError(e.what());
  }
}

// Compares the whole text, not the path, so a changed file is parsed anew. The document is
// replaced before the text is remembered: when readVehicleFile throws, neither changes and the
// earlier pair still matches.
std::shared_ptr<const json> VehicleOwner::parsedVehicleFile(const std::string& text) {
  if (!parsedDocument_ || text != parsedText_) {
    parsedDocument_ = std::make_shared<const json>(readVehicleFile(text));
    parsedText_ = text;
  }
  return parsedDocument_;
}

std::optional<std::vector<CGadget*>> VehicleOwner::loadVehicle(const json& document, std::optional<engine::Vec2> offset,
                                                                bool weld) {
  // Runs before the document is looked at, so one that is not a list still removes the old craft
  // and returns an empty list, not nullopt.
  deleteVehicle();
  std::vector<CGadget*> result;
  if (!document.is_array()) return result;
  try {
    platform::logLine("*** LOAD VEHICLE ***");
    gadgets.clear();
    // Each record is copied because the offset is written into it; the document is const and may
    // be the cached one, which must not pick up a shift from one load to the next.
    for (json record : document) {
      if (offset && record.is_object()) {
        // A missing position or coordinate counts as 0. With offset (3, -2), a position of (10, 5)
        // becomes (13, 3), and a record without one gets (3, -2). A coordinate that is not a
        // number makes value() throw, which ends the load in the catch below.
        const json position = record.value("position", json::object());
        const double x = position.is_object() ? position.value("x", 0.0) : 0.0;
        const double y = position.is_object() ? position.value("y", 0.0) : 0.0;
        record["position"] = json{{"x", x + offset->x}, {"y", y + offset->y}};
      }
      std::unique_ptr<CGadget> gadget = gadgetfactory_Create(record, std::nullopt, this);
      CGadget* part = gadget.get();
      gadgets.push_back(std::move(gadget));
      result.push_back(part);
      if (part->getName() == "CGadgetTobbin") tobbin = part;
    }

    // Filled only once every part is built; if a record fails, both lists stay as deleteVehicle
    // left them, empty.
    orderedGadgetList.clear();
    fixedUpdateGadgetList.clear();
    for (const auto& g : gadgets) {
      // The x is taken once, here, so the buttons keep their order however the parts move later. A
      // part with a UI operation must have its scene object by now.
      if (g->doUIOperation()) orderedGadgetList.push_back({g->getSceneObject()->worldPosition().x, g.get()});
      if (g->doUpdateFixedOperation()) fixedUpdateGadgetList.push_back(g.get());
    }
    std::stable_sort(orderedGadgetList.begin(), orderedGadgetList.end(),
                     [](const ButtonEntry& a, const ButtonEntry& b) { return a.x < b.x; });
    // Needs the sorted row, since keys and places are handed out by index.
    assignButtons();
    std::stable_sort(fixedUpdateGadgetList.begin(), fixedUpdateGadgetList.end(),
                     [](const CGadget* a, const CGadget* b) { return partName(*a) < partName(*b); });

    if (weld) {
      vehicleJoints.clear();
      // Pairs come in name order, so the same craft is welded in the same sequence whatever the
      // order of its file, as long as its names differ. A weldOn that yields no joint adds nothing
      // to the list.
      for (const auto& [a, b] : getOverlaps())
        if (engine::ObjectPtr joint = a->weldOn(*b)) vehicleJoints.push_back(joint);
    }
    platform::logLine("*** LOAD VEHICLE *** DONe");
    return result;
  } catch (const std::exception& e) {
    platform::log("Error", e.what());
    showVehicleError(e.what());
    return std::nullopt;
  }
}

// Gives the i-th part from the left the i-th key and the i-th place. The first loop runs over the
// keys, so buttonRowKeys must not return more of them than there are parts; a part beyond the last
// key keeps its hardware key and icon unchanged but is still placed.
void VehicleOwner::assignButtons() {
  const std::vector<ButtonKey> keys = buttonRowKeys(orderedGadgetList.size(), buttonPositionKeys(state::controls(), gameControllerConnected()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    CGadget& part = *orderedGadgetList[i].gadget;
    part.buttonHardware = keys[i].key;
    part.buttonShader = keyIcon(keys[i].icon);
  }
  const frame::ScreenLimits& screen = frame::Screen;
  const ButtonRowLayout row =
      layoutButtonRow(orderedGadgetList.size(), screen.max.x - screen.min.x, screen.max.y);
  gadgetButtonWidth = row.width;
  gadgetButtonPadding = row.padding;
  gadgetButtonPosX = row.posX;
  for (std::size_t i = 0; i < orderedGadgetList.size(); ++i) {
    CGadget& part = *orderedGadgetList[i].gadget;
    part.buttonX = row.xs[i];
    part.buttonY = row.y;
    part.buttonSize = row.width;
  }
}

// Tests each pair once, as j starts after i: bodies a, b and c are tested as ab, ac and bc, and
// 100 bodies take 4950 tests. Parts without an overlap body are left out.
std::vector<std::pair<CGadget*, CGadget*>> VehicleOwner::getOverlaps() const {
  struct Candidate {
    std::string name;
    CGadget* part;
    engine::RigidBody* body;
  };
  std::vector<Candidate> candidates;
  for (const auto& g : gadgets)
    if (engine::RigidBody* b = g->overlapBody()) candidates.push_back({partName(*g), g.get(), b});
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
  std::vector<std::pair<CGadget*, CGadget*>> pairs;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    for (std::size_t j = i + 1; j < candidates.size(); ++j)
      if (candidates[i].body->overlaps(*candidates[j].body)) pairs.emplace_back(candidates[i].part, candidates[j].part);
  return pairs;
}

// Parts let go of their welds before the joint objects are destroyed, and each joint is broken
// before its object goes.
void VehicleOwner::breakJoints() {
  for (const auto& g : gadgets) g->unweld();
  for (const engine::ObjectPtr& joint : vehicleJoints) {
    if (CJointComponent* weld = CJointComponent::find(*joint, "weld")) {
      weld->breakJoint();
      frame::core::destroy(joint);
    }
  }
  vehicleJoints.clear();
}

void VehicleOwner::removeGadget(engine::SceneObject* object) {
  const auto it = std::find_if(gadgets.begin(), gadgets.end(),
                               [object](const auto& g) { return g->getSceneObject().get() == object; });
  if (it == gadgets.end()) return;
  // Held locally, the part lives to the end of this call although it has left the table. While it
  // is being destroyed, findGadget no longer finds it.
  std::unique_ptr<CGadget> gadget = std::move(*it);
  gadgets.erase(it);
  if (gadget.get() == tobbin) tobbin = nullptr;
  // The lists refer only to parts of the table.
  std::erase_if(orderedGadgetList, [&](const ButtonEntry& e) { return e.gadget == gadget.get(); });
  std::erase(fixedUpdateGadgetList, gadget.get());
  gadget->destroy();
  const engine::ObjectPtr so = gadget->getSceneObject();
  // The hero destroys his own object; an object is destroyed once.
  if (so && !so->destroyed()) {
    // The local pointer keeps the object alive while its parent lets go of it.
    if (engine::SceneObject* parent = so->parent()) parent->removeChild(so.get());
    frame::core::destroy(so);
  }
}

// Each pass looks up the front part's own object, and the search meets the front part first, so
// one part goes per pass and the loop ends, even for a part with no object.
void VehicleOwner::deleteVehicle() {
  breakJoints();
  // In load order, so that a run destroys in the same order every time.
  while (!gadgets.empty()) removeGadget(gadgets.front()->getSceneObject().get());
  orderedGadgetList.clear();
  fixedUpdateGadgetList.clear();
}

void VehicleOwner::globalJointBroke(int count) {
  for (int i = 0; i < count; ++i) frame::sound().play("crash");
}

bool VehicleOwner::gameControllerConnected() const {
  return engine::Engine::instance().input().controllerCount() > 0;
}

engine::ShaderPtr VehicleOwner::keyIcon(const std::string&) const { return nullptr; }

void VehicleOwner::showVehicleError(const std::string& message) {
  engine::Engine::instance().platform().showAlert("Error", message);
}

// Entries run from left to right as in the row; a part without a UI operation reports 0 fuel.
nlohmann::json VehicleOwner::buttonRowDump() const {
  nlohmann::json out = nlohmann::json::array();
  for (const ButtonEntry& entry : orderedGadgetList) {
    const GadgetDoUI* ui = entry.gadget->doUIOperation();
    out.push_back({{"key", entry.gadget->buttonHardware}, {"fuel", ui ? ui->currentFuel() : 0.0}});
  }
  return out;
}

}  // namespace entities
