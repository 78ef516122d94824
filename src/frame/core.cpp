#include "frame/core.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "platform/Log.h"

namespace frame::core {

using engine::Engine;
using engine::ObjectPtr;
using engine::SceneObject;
using engine::ShaderPtr;
using nlohmann::json;

namespace {

// The module's state: lives for the whole run.
struct CoreState {
  std::map<std::string, Description> prefabCache;
  std::string shaderListPath = "shaders/system.mtl";
  ShaderMaker mas;
  std::map<std::string, InitStep> initSteps;
  std::vector<std::string> recorded;
  int fileReads = 0;
};

CoreState& state() {
  static CoreState s;
  return s;
}

// The value of pi the descriptions' angles are converted with.
constexpr double kDescriptionPi = 3.14159;

std::optional<engine::Value> toNumberVector(const json& v) {
  if (!v.is_array() || v.size() < 2 || v.size() > 4) return std::nullopt;
  float n[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return std::nullopt;
    n[i] = v[i].get<float>();
  }
  if (v.size() == 2) return engine::Value{engine::Vec2{n[0], n[1]}};
  if (v.size() == 3) return engine::Value{engine::Vec3{n[0], n[1], n[2]}};
  return engine::Value{engine::Vec4{n[0], n[1], n[2], n[3]}};
}

template <typename I, typename Read>
std::shared_ptr<I> buildInterpolator(const json& argument, Read read) {
  auto interpolator = std::make_shared<I>();
  if (!argument.is_object()) return interpolator;
  for (const auto& [key, value] : argument.items()) {
    try {
      interpolator->insert(std::stof(key), read(value));
    } catch (const std::exception&) {
      platform::log("Bad interpolator key", key);
    }
  }
  return interpolator;
}

engine::Vec3 readVec3(const json& v) {
  engine::Vec3 out;
  if (v.is_array() && v.size() >= 3) out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return out;
}

engine::Vec4 readVec4(const json& v) {
  engine::Vec4 out;
  if (v.is_array() && v.size() >= 4)
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  return out;
}

// The typed value of a one-entry record, or nothing for a kind that assigns nothing.
std::optional<engine::Value> typedValue(const json& record) {
  const auto entry = record.begin();
  const std::string& kind = entry.key();
  const json& argument = entry.value();
  if (kind == "shader" && argument.is_string()) return engine::Value{getShader(argument.get<std::string>())};
  if (kind == "interpolatorf")
    return engine::Value{buildInterpolator<engine::InterpolatorF>(
        argument, [](const json& v) { return v.is_number() ? v.get<float>() : 0.0f; })};
  if (kind == "interpolatorv")
    return engine::Value{buildInterpolator<engine::InterpolatorV>(argument, readVec3)};
  if (kind == "interpolatorv4")
    return engine::Value{buildInterpolator<engine::InterpolatorV4>(argument, readVec4)};
  // "model" and unknown kinds assign nothing: no component of ours takes a model resource.
  return std::nullopt;
}

std::optional<engine::Value> settingValue(const json& v) {
  if (v.is_number()) return engine::Value{v.get<double>()};
  if (v.is_boolean()) return engine::Value{v.get<bool>()};
  if (v.is_string()) return engine::Value{v.get<std::string>()};
  if (v.is_array()) return toNumberVector(v);
  if (v.is_object() && v.size() == 1) return typedValue(v);
  return std::nullopt;
}

platform::Blend blendFromName(const std::string& name) {
  if (name == "alpha") return platform::Blend::Alpha;
  if (name == "add") return platform::Blend::Add;
  if (name == "modulate") return platform::Blend::Modulate;
  if (name != "none") platform::log("Unknown blend mode", name);
  return platform::Blend::None;
}

engine::TexturePtr requestTexture(const std::string& path) { return Engine::instance().textures().get(path); }

std::optional<json> readShaderList() {
  std::optional<json> list = readDescriptionFile(state().shaderListPath);
  if (list && !list->is_array()) {
    platform::log(state().shaderListPath, "is not a list of shader records");
    return std::nullopt;
  }
  return list;
}

std::string textOf(const json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void registerInitStep(const std::string& name, InitStep step) { state().initSteps[name] = std::move(step); }

std::optional<json> readDescriptionFile(const std::string& path) {
  std::optional<std::string> text = Engine::instance().platform().files().readFile(path);
  if (!text) {
    platform::log(path, "not found");
    return std::nullopt;
  }
  json parsed = json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) {
    platform::log(path, "does not read");
    return std::nullopt;
  }
  return parsed;
}

Description loadPrefab(const std::string& path) {
  CoreState& s = state();
  if (auto it = s.prefabCache.find(path); it != s.prefabCache.end()) return it->second;
  platform::logLine("-- Loading prefab start: " + path);
  ++s.fileReads;
  std::optional<json> records = readDescriptionFile(path);
  if (records && !records->is_array()) {
    platform::log(path, "is not a list of object records");
    records.reset();
  }
  if (!records) {
    platform::logLine("ERROR: Prefab '" + path + "' not found!");
    return nullptr;
  }
  Description description = std::make_shared<const json>(std::move(*records));
  s.prefabCache[path] = description;
  platform::logLine("-- Loading prefab end --");
  return description;
}

ObjectMap createPrefab(const ObjectPtr& parent, const Description& description) {
  ObjectMap result;
  if (!description) return result;
  std::vector<std::pair<const json*, ObjectPtr>> built;
  ObjectMap byName;
  for (const json& record : *description) {
    if (!record.is_object()) {
      platform::logLine("Error: object record is not a record");
      continue;
    }
    ObjectPtr object = createSceneObject(record);
    byName[object->name()] = object;
    built.emplace_back(&record, object);
  }
  for (const auto& [record, object] : built) {
    const std::string parentName = textOf(*record, "parent");
    if (!record->contains("parent")) {
      parent->addChild(object);
      result[object->name()] = object;
    } else if (SceneObject* found = parent->find(parentName)) {
      found->addChild(object);
    } else {
      platform::log("Error: Parent", parentName, "not found");
    }
    object->prepare();
  }
  return result;
}

ObjectPtr createSceneObject(const json& record) {
  ObjectPtr object = SceneObject::create(textOf(record, "name"));
  if (auto p = record.find("position"); p != record.end() && p->is_array() && p->size() == 3)
    object->setPosition(readVec3(*p));
  if (auto o = record.find("orientation"); o != record.end() && o->is_array() && o->size() == 4) {
    const engine::Vec4 q = readVec4(*o);
    object->setOrientation({q.x, q.y, q.z, q.w});
  }
  if (auto a = record.find("angle"); a != record.end() && a->is_number())
    object->setAngle(static_cast<float>(a->get<double>() * kDescriptionPi / 180.0));
  if (auto p = record.find("prefab"); p != record.end() && p->is_string()) {
    const std::string path = p->get<std::string>();
    createPrefab(object, loadPrefab(path));
    object->setPrefab(path);
  }
  if (auto c = record.find("components"); c != record.end() && c->is_object()) {
    for (const auto& [className, settings] : c->items()) {
      std::unique_ptr<engine::Component> component = createComponent(className);
      if (!component) continue;
      if (settings.is_object()) setupComponent(*component, settings);
      object->addComponent(std::move(component));
    }
  }
  return object;
}

std::unique_ptr<engine::Component> createComponent(const std::string& className) {
  return Engine::instance().components().create(className);
}

void setupComponent(engine::Component& component, const json& settings) {
  const engine::ComponentRegistry& registry = Engine::instance().components();
  const InitStep* init = nullptr;
  for (const auto& [key, value] : settings.items()) {
    if (key == "__init__") {
      auto it = value.is_string() ? state().initSteps.find(value.get<std::string>()) : state().initSteps.end();
      if (it == state().initSteps.end())
        platform::log("Unknown construction step", value.dump());
      else
        init = &it->second;
      continue;
    }
    std::optional<engine::Value> v = settingValue(value);
    if (!v) continue;
    if (!registry.set(component, key, *v))
      platform::log("Cannot set member", component.className() + "." + key, value.dump());
  }
  if (init) (*init)(component);
}

SpawnResult spawn(const std::string& path, const SpawnOptions& options) {
  SpawnResult result;
  Description description = loadPrefab(path);
  if (!description) return result;
  ObjectPtr parent = options.wrapperName.empty() ? root() : SceneObject::create(options.wrapperName);
  ObjectMap top = createPrefab(parent, description);
  for (const auto& [name, object] : top) {
    if (options.position) object->setPosition(*options.position);
    if (options.orientation) object->setOrientation(*options.orientation);
    if (options.enter) object->enterScene();
  }
  result.ok = true;
  if (!options.wrapperName.empty())
    result.wrapper = parent;
  else
    result.objects = std::move(top);
  return result;
}

void spawnObject(const ObjectPtr& object) {
  root()->addChild(object);
  object->prepare();
  object->enterScene();
}

void destroy(const ObjectPtr& object, double delay) {
  Engine& engine = Engine::instance();
  engine.scene().destroy(object, delay, engine.worldTime());
}

ObjectPtr root() { return Engine::instance().scene().root(); }

namespace {
ObjectPtr makeNewRoot() {
  ObjectPtr fresh = SceneObject::create("Root Object");
  Engine::instance().scene().setRoot(fresh);
  return fresh;
}

void activateCamera(const ObjectPtr& parent) {
  SceneObject* cameraObject = parent->find("My camera");
  if (!cameraObject) return;
  if (auto* camera = cameraObject->get<engine::Camera>()) Engine::instance().scene().setActiveCamera(camera);
}
}  // namespace

Description loadScene(const std::string& path, const ObjectPtr& parent) {
  platform::logLine("Load scene " + path);
  Description description = loadPrefab(path);
  ObjectPtr target = parent;
  if (!target) {
    target = makeNewRoot();
  } else {
    platform::log("ATACHING TO ", target->name());
  }
  createPrefab(target, description);
  target->enterScene();
  const std::vector<ObjectPtr> children = target->children();
  for (const auto& child : children) child->enterScene();
  activateCamera(target);
  return description;
}

void unloadScene() {
  platform::logLine("Unload scene");
  Engine& engine = Engine::instance();
  ObjectPtr old = root();
  engine.scene().setActiveCamera(nullptr);
  old->leaveScene();
  engine.scene().destroy(old, -1.0, engine.worldTime());
  makeNewRoot()->enterScene();
}

void replaceScene(const std::string& path, bool keepResources) {
  unloadScene();
  if (!keepResources) {
    Engine& engine = Engine::instance();
    engine.shaders().freeUnused();
    engine.textures().freeUnused();
    engine.textures().freeUnused();
  }
  loadScene(path);
}

engine::AnimationPtr loadAnim(const std::string& path, ShaderMaker maker) {
  CoreState& s = state();
  s.mas = maker ? std::move(maker) : ShaderMaker([](const std::string& texture) { return makeShader(texture); });
  platform::logLine("Load animation: " + path);
  std::optional<std::string> text = Engine::instance().platform().files().readFile(path);
  if (!text) {
    platform::log(path, "not found");
    return nullptr;
  }
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") || !doc["frames"].is_array()) {
    platform::logLine("ERROR: Animation file '" + path + "' corrupted!");
    return nullptr;
  }
  auto animation = std::make_shared<engine::Animation>();
  animation->loop = doc.value("loop", true);
  for (const json& frame : doc["frames"]) {
    if (!frame.is_object() || !frame.contains("texture") || !frame["texture"].is_string()) {
      platform::logLine("ERROR: Animation file '" + path + "' corrupted!");
      return nullptr;
    }
    engine::AnimationFrame f;
    f.shader = s.mas(frame["texture"].get<std::string>());
    f.duration = frame.value("duration", 0.1f);
    animation->frames.push_back(std::move(f));
  }
  return animation;
}

ShaderPtr getShader(const std::string& name) {
  engine::Shaders& shaders = Engine::instance().shaders();
  if (ShaderPtr found = shaders.find(name)) return found;
  std::optional<json> list = readShaderList();
  const json* match = nullptr;
  if (list)
    for (const json& record : *list)
      if (record.is_object() && textOf(record, "name") == name) match = &record;  // the last one counts
  if (!match) return shaders.none();
  return createShader(*match);
}

ShaderPtr makeShader(const std::string& name, platform::Blend blend, int order, bool colorArrays) {
  ShaderPtr listed = getShader(name);
  if (listed != Engine::instance().shaders().none()) return listed;
  auto shader = std::make_shared<engine::Shader>();
  shader->name = name;
  shader->texture = requestTexture(name);
  shader->blend = blend;
  shader->depthTest = false;
  shader->bindArrays = colorArrays;
  shader->order = order;
  Engine::instance().shaders().add(shader);
  return shader;
}

ShaderPtr createShader(const json& record) {
  auto shader = std::make_shared<engine::Shader>();
  shader->name = textOf(record, "name");
  shader->texture = requestTexture(textOf(record, "texture"));
  if (auto c = record.find("clamp"); c != record.end() && c->is_boolean() && shader->texture) {
    shader->texture->clamp = c->get<bool>();
    Engine::instance().platform().renderer().setTextureClamp(shader->texture->id, shader->texture->clamp);
  }
  shader->blend = blendFromName(record.value("blendMode", std::string("none")));
  if (auto d = record.find("depthTest"); d != record.end() && d->is_boolean()) shader->depthTest = d->get<bool>();
  if (auto t = record.find("translation"); t != record.end() && t->is_array() && t->size() == 2)
    shader->translation = {(*t)[0].get<float>(), (*t)[1].get<float>()};
  if (auto r = record.find("rotation"); r != record.end() && r->is_number())
    shader->rotation = static_cast<float>(r->get<double>() * kDescriptionPi / 180.0);
  if (auto sc = record.find("scale"); sc != record.end() && sc->is_array() && sc->size() == 2)
    shader->scale = {(*sc)[0].get<float>(), (*sc)[1].get<float>()};
  if (auto b = record.find("bindArrays"); b != record.end() && b->is_boolean()) shader->bindArrays = b->get<bool>();
  if (auto g = record.find("texCoordGen"); g != record.end() && g->is_boolean()) shader->texCoordGen = g->get<bool>();
  if (auto o = record.find("order"); o != record.end() && o->is_number()) shader->order = o->get<int>();
  Engine::instance().shaders().add(shader);
  return shader;
}

bool loadShaders(const std::string& path) {
  state().shaderListPath = path;
  std::optional<json> list = readShaderList();
  if (!list) {
    platform::log("ERROR: shader list", path, "missing or unreadable");
    return false;
  }
  for (const json& record : *list)
    if (record.is_object()) createShader(record);
  return true;
}

const std::string& shaderListPath() { return state().shaderListPath; }

void beginRecordTextures() {
  state().recorded.clear();
  Engine::instance().textures().setRecorder([](const std::string& path) {
    std::vector<std::string>& recorded = state().recorded;
    if (std::find(recorded.begin(), recorded.end(), path) == recorded.end()) recorded.push_back(path);
  });
}

std::vector<std::string> endRecordTextures() {
  Engine::instance().textures().setRecorder(nullptr);
  return std::move(state().recorded);
}

void reset() { state() = CoreState{}; }

int prefabFileReads() { return state().fileReads; }

}  // namespace frame::core
