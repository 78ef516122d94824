#pragma once
// Scene, prefab, shader and animation descriptions: reading them (JSON through the virtual file
// system), the prefab cache, building scene objects with their components, loading, unloading
// and replacing the scene, spawning prefabs, and resolving shaders by name. The notation is
// documented in docs/descriptions.md. Main thread only; never during a physics callback.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Animation.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"

namespace frame::core {

// A description: the list of object records of a scene or prefab file.
using Description = std::shared_ptr<const nlohmann::json>;
using ObjectMap = std::map<std::string, engine::ObjectPtr>;
// Makes the shader of an animation frame from its texture path.
using ShaderMaker = std::function<engine::ShaderPtr(const std::string& texturePath)>;
// A construction step that "__init__" names; runs with the component after its settings.
using InitStep = std::function<void(engine::Component&)>;

// Registers a construction step under a name, for "__init__" entries.
void registerInitStep(const std::string& name, InitStep step);

// Reads a description file; nothing (and a log line) when it is missing or does not read.
std::optional<nlohmann::json> readDescriptionFile(const std::string& path);

// The cached description of path, reading the file on first use. Null when it cannot be read.
Description loadPrefab(const std::string& path);
// Builds the description's objects under parent; returns the top-level objects by name.
ObjectMap createPrefab(const engine::ObjectPtr& parent, const Description& description);
// One object with its components, not yet in the scene.
engine::ObjectPtr createSceneObject(const nlohmann::json& record);
// A component of that class, without settings; null for an unknown class.
std::unique_ptr<engine::Component> createComponent(const std::string& className);
// Applies a settings record to a component.
void setupComponent(engine::Component& component, const nlohmann::json& settings);

struct SpawnOptions {
  std::optional<engine::Vec3> position;
  std::optional<engine::Quat> orientation;
  std::string wrapperName;  // empty: no wrapper
  bool enter = true;
};
struct SpawnResult {
  bool ok = false;
  engine::ObjectPtr wrapper;  // set when a wrapper name was given (not yet in the scene)
  ObjectMap objects;          // the top-level objects by name otherwise
};
// Builds a prefab into the running scene.
SpawnResult spawn(const std::string& path, const SpawnOptions& options = {});
// Adds an object under the main scene object, prepares it and lets it enter the scene.
void spawnObject(const engine::ObjectPtr& object);
// Hands the object to the scene's destruction after delay seconds (-1: at the end of the frame).
void destroy(const engine::ObjectPtr& object, double delay = -1.0);

// Builds a scene description under a new root (or under parent); returns the description.
Description loadScene(const std::string& path, const engine::ObjectPtr& parent = nullptr);
// Replaces the scene by an empty root.
void unloadScene();
// Unloads, frees unused resources (unless keepResources) and loads path.
void replaceScene(const std::string& path, bool keepResources = false);
// The current scene's root object ("Root Object").
engine::ObjectPtr root();

// Reads an animation file; frames' shaders are made by maker (makeShader when none is given).
engine::AnimationPtr loadAnim(const std::string& path, ShaderMaker maker = nullptr);

// The named shader, made from the shader list when needed, or the shader "none".
engine::ShaderPtr getShader(const std::string& name);
// getShader, or a new shader named after (and over) the texture of that path.
engine::ShaderPtr makeShader(const std::string& name, platform::Blend blend = platform::Blend::Alpha,
                             int order = 128, bool colorArrays = false);
// Makes and registers the shader of one shader record.
engine::ShaderPtr createShader(const nlohmann::json& record);
// Makes every shader of a list file and makes it the list that getShader reads. False (logged)
// when the file is missing or does not read: the game cannot draw without it.
bool loadShaders(const std::string& path);
const std::string& shaderListPath();

void beginRecordTextures();
std::vector<std::string> endRecordTextures();

// Forgets the prefab cache and module state: at shutdown, and between tests. A run never
// empties the cache otherwise.
void reset();
// Number of prefab and scene files read so far (tests and diagnostics).
int prefabFileReads();

}  // namespace frame::core
