// The controller's fields in the state dump of automation scripts.

#include "components/menucontroller.h"
#include "engine/render/Shader.h"

namespace frame {

namespace {

nlohmann::json vec(engine::Vec2 v) { return {v.x, v.y}; }
nlohmann::json vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }
nlohmann::json objectName(const engine::ObjectPtr& object) {
  return object ? nlohmann::json(object->name()) : nlohmann::json();
}

}  // namespace

nlohmann::json CMenuController::dumpFields() const {
  nlohmann::json shaders = nlohmann::json::object();
  const std::pair<const char*, const engine::ShaderPtr*> loaded[] = {
      {"white", &white},           {"titleShader", &titleShader},     {"qButtonShader", &qButtonShader},
      {"oButtonShader", &oButtonShader}, {"pButtonShader", &pButtonShader}, {"aButtonShader", &aButtonShader},
      {"bButtonShader", &bButtonShader}, {"startButtonShader", &startButtonShader}, {"peephole", &peephole}};
  for (const auto& [field, shader] : loaded) shaders[field] = *shader ? nlohmann::json((*shader)->name) : nlohmann::json();

  nlohmann::json heroes = nlohmann::json::array();
  for (const auto& figure : heroFigures.selectableHeros) heroes.push_back(objectName(figure));

  return {
      {"whiteFade", whiteFade},
      {"aspect", aspect},
      {"heroRowY", heroRowY},
      {"arrowSize", arrowSize},
      {"obstacles", obstacles.size()},
      {"gadgets", gadgets.size()},
      {"vehicleJoints", vehicleJoints.size()},
      {"orderedGadgetList", orderedGadgetList.size()},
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
      {"messageText", messageText},
      {"drawPeep", drawPeep},
      {"peepPos", vec(peepPos)},
      {"peepRadius", peepRadius},
      {"peepAlpha", peepAlpha},
      {"shakeEnd", shakeEnd},
      {"wrongWay", wrongWay},
      {"scoreDiff", scoreDiff},
      {"tobbinHead", objectName(heroFigures.tobbinHead)},
      {"globalMenuController", globalMenuController == this},
      {"shaders", shaders},
  };
}

}  // namespace frame
