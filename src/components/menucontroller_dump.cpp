// The controller's fields in the state dump of automation scripts.

#include "components/mainmenuscreen.h"
#include "components/menucontroller.h"
#include "components/vehicleselectionscreen.h"
#include "engine/Engine.h"
#include "engine/render/Shader.h"
#include "frame/Screen.h"
#include "state/savedgame.h"

namespace frame {

namespace {

// Builds one JSON object that describes the controller at the moment of the call. Helpers turn
// vectors into arrays, scene objects into names and the obstacle list into a tally by type. The
// last method first gathers the shader names and the hero names as nested values, then lists them
// beside plain fields, list sizes and values asked of the menu screens, the peep-hole and the
// fade. An absent object or shader gives null and keeps its key, so a script finds the same
// top-level keys in every dump.
nlohmann::json vec(engine::Vec2 v) { return {v.x, v.y}; }
// Bare numbers in braces become a JSON array, so {1, 2, 3} gives [1, 2, 3].
nlohmann::json vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }
// A null pointer gives JSON null, which a script can tell from an object whose name is empty.
nlohmann::json objectName(const engine::ObjectPtr& object) {
  return object ? nlohmann::json(object->name()) : nlohmann::json();
}

// The run's obstacles counted by type.
nlohmann::json obstacleCounts(const std::vector<Obstacle>& obstacles) {
  // Made an object from the start: with no obstacles the result is {} rather than null, and
  // value() below throws on a null.
  nlohmann::json counts = nlohmann::json::object();
  for (const Obstacle& record : obstacles) {
    const char* type = obstacleTypeName(record.type);
    // The first record of a type reads the default 0 and stores 1. Records wall, gem, wall end as
    // wall 2 and gem 1.
    counts[type] = counts.value(type, 0) + 1;
  }
  return counts;
}

}  // namespace

const char* obstacleTypeName(ObstacleType type) {
  switch (type) {
    case ObstacleType::wall: return "wall";
    case ObstacleType::wallDown: return "wallDown";
    case ObstacleType::ground: return "ground";
    case ObstacleType::foliage: return "foliage";
    case ObstacleType::gem: return "gem";
  }
  // Reached only by a value outside the named enumerators, which the tally then counts under "?".
  return "?";
}

nlohmann::json CMenuController::dumpFields() const {
  nlohmann::json shaders = nlohmann::json::object();
  // Pairs each key with the address of the owner's shader pointer, so the list copies no pointer
  // and the loop reads what is loaded now.
  const std::pair<const char*, const engine::ShaderPtr*> loaded[] = {
      {"white", &white},
      {"titleShader", &mainMenu().title()},
      {"qButtonShader", &keyHints.qButtonShader},
      {"oButtonShader", &keyHints.oButtonShader},
      {"pButtonShader", &keyHints.pButtonShader},
      {"aButtonShader", &keyHints.aButtonShader},
      {"bButtonShader", &keyHints.bButtonShader},
      {"startButtonShader", &mainMenu().playSkin()},
      {"peephole", &peepHole_.texture()}};
  // One dereference reaches the shader pointer, which may be null; only then is the name read.
  for (const auto& [field, shader] : loaded) shaders[field] = *shader ? nlohmann::json((*shader)->name) : nlohmann::json();

  nlohmann::json heroes = nlohmann::json::array();
  // A null figure still adds a null entry, so positions in the array match those in
  // selectableHeros.
  for (const auto& figure : heroFigures.selectableHeros) heroes.push_back(objectName(figure));

  // Each inner pair starts with a string, which makes the outer braces a JSON object. The camera
  // target is held weakly, so it reads null once its object is gone.
  return {
      {"whiteFade", whiteFade_.level},
      {"aspect", Screen.layoutHeightOverWidth()},
      {"heroRowY", mainMenu().heroRowY()},
      {"arrowSize", mainMenu().arrowSize()},
      {"obstacles", obstacles.size()},
      {"gadgets", gadgets.size()},
      {"vehicleJoints", vehicleJoints.size()},
      {"orderedGadgetList", orderedGadgetList.size()},
      {"buttons", buttonRowDump()},
      {"tobbin", tobbin != nullptr},
      {"gadgetButtonWidth", gadgetButtonWidth},
      {"gadgetButtonPadding", gadgetButtonPadding},
      {"gadgetButtonPosX", gadgetButtonPosX},
      {"backgroundObject", objectName(backgroundObject)},
      {"camera", objectName(camera)},
      {"cameraPosition", camera ? vec(camera->position()) : nlohmann::json()},
      {"selectableHeros", heroes},
      {"remove", heroFigures.remove},
      {"currentGameHero", currentGameHero},
      {"gemTaken", gemTaken},
      {"messageText", messageText()},
      {"saveNotice", saveNotice_.shownText()},
      {"drawPeep", peepHole_.drawPeep},
      {"peepPos", vec(peepHole_.peepPos)},
      {"peepRadius", peepHole_.peepRadius},
      {"peepAlpha", peepHole_.peepAlpha},
      {"shakeEnd", shake_.end()},
      {"wrongWay", wrongWay},
      {"obstacleTypes", obstacleCounts(obstacles)},
      {"cameraTarget", objectName(cameraTarget.lock())},
      {"scoreDiff", scoreDiff},
      {"tobbinHead", objectName(heroFigures.tobbinHead)},
      {"heroSelector", mainMenu().heroSelector()},
      {"globalMenuController", globalMenuController == this},
      {"vehicleSelector", vehicleSelection().selectorDump()},
      {"shaders", shaders},
  };
}

}  // namespace frame
