#pragma once
// The live craft and its operations: the part table, the joints made at load, the row of
// buttons and the parts that act in every fixed step. The game controller is a VehicleOwner;
// what the operations need from it beyond these fields it supplies by overriding the virtual
// calls below and those of RunLink, which it hands to every part it builds. Main thread only, never during a physics callback, except globalJointBroke.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "entities/gadget.h"
#include "entities/runlink.h"

namespace entities {

class VehicleOwner : public RunLink {
 public:
  // One button of the row: the world x of its part at load, and the part.
  struct ButtonEntry {
    float x = 0.0f;
    CGadget* gadget = nullptr;
  };

  VehicleOwner() = default;
  virtual ~VehicleOwner() = default;
  VehicleOwner(const VehicleOwner&) = delete;
  VehicleOwner& operator=(const VehicleOwner&) = delete;

  // The records of the live craft, by part name ascending; encoded, a vehicle file.
  nlohmann::json getVehicle() const;
  // Reads "prefabs/" + id + ".veh" and assembles it, every part shifted by offset (world units).
  // Parts are always joined. A missing file is logged and leaves the craft as it is; a file that
  // does not read is shown in the error alert.
  void editorVehicleDoLoad(const std::string& id, std::optional<engine::Vec2> offset = std::nullopt);
  // The same from the text of a vehicle file (a recorded run's craft); path names it in the log.
  void editorVehicleDoLoadText(const std::string& path, const std::string& text);
  // Deletes the craft, then builds one from a decoded document (a list of part records; anything
  // else builds nothing), shifted by offset, its overlapping parts joined when weld is set.
  // Returns the parts in document order, or none after an error, which is logged and shown in
  // the error alert; the parts built before it stay.
  std::optional<std::vector<CGadget*>> loadVehicle(const nlohmann::json& document,
                                                    std::optional<engine::Vec2> offset, bool weld);
  // Pairs of parts whose bodies overlap, in joining order: by part name, the smaller first.
  std::vector<std::pair<CGadget*, CGadget*>> getOverlaps() const;
  // Unwelds every part, breaks and destroys every joint object and empties vehicleJoints.
  void breakJoints();
  // Takes the part of that scene object out of the craft, destroys it and its object (once).
  void removeGadget(engine::SceneObject* object);
  // Breaks the joints and removes every part.
  void deleteVehicle();
  // The physics reports count joints broken in one step: the crash sound once per joint. Called
  // from the joint-break hook after the step.
  void globalJointBroke(int count);

  // The part of a scene object, or null.
  CGadget* findGadget(const engine::SceneObject* object) const;
  // The button row for the state dump: each button's key and the fuel its part has left.
  nlohmann::json buttonRowDump() const;

  // The craft's parts, in load order; the craft owns them.
  std::vector<std::unique_ptr<CGadget>> gadgets;
  // The joint objects made at load; a broken joint's object stays until breakJoints.
  std::vector<engine::ObjectPtr> vehicleJoints;
  // The button row: the parts with doUI, ascending by their x at load.
  std::vector<ButtonEntry> orderedGadgetList;
  // The parts with doUpdateFixed, ascending by name.
  std::vector<CGadget*> fixedUpdateGadgetList;
  // The hero's part, or null; a reference into gadgets.
  CGadget* tobbin = nullptr;
  float gadgetButtonWidth = 0.0f;    // GUI units
  float gadgetButtonPadding = 0.0f;  // GUI units
  float gadgetButtonPosX = 0.0f;     // GUI x of the first button's left edge

 protected:
  // Whether a game controller is connected, which picks the row's keys. Default: the engine's
  // input knows one.
  virtual bool gameControllerConnected() const;
  // The hint picture of a key by its shader name ("qkey", "xboxLB", ...), or null when the owner
  // has not loaded it: the key works without it. Default: none.
  virtual engine::ShaderPtr keyIcon(const std::string& iconName) const;
  // Shows a loading error to the player. Default: the platform's alert "Error" with the message.
  virtual void showVehicleError(const std::string& message);

 private:
  void assignButtons();
  // The craft file's text parsed and checked, reused while the same text comes again (the menu's
  // showroom reloads the flown craft after every run). Throws VehicleFileError as readVehicleFile.
  std::shared_ptr<const nlohmann::json> parsedVehicleFile(const std::string& text);

  std::string parsedText_;
  std::shared_ptr<const nlohmann::json> parsedDocument_;  // null until a text parsed
};

}  // namespace entities
