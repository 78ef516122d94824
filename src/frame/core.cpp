/*
 * Turns JSON descriptions into scene objects, shaders and animations, and swaps the running scene.
 * Scenes and spawned prefabs take the same path: loadPrefab parses and caches the records, then
 * createPrefab makes, attaches and prepares the objects, and createSceneObject goes back into
 * createPrefab for a record that includes another prefab. The functions share one state object
 * with the caches, the shader list and the stack of prefabs being built; no lock protects it. A
 * wrong field is mostly logged and left at its default, while a damaged animation file is refused
 * whole.
 */
#include "frame/core.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "frame/jsondocument.h"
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
  // Only descriptions that were read successfully are kept, so a missing file is tried again at
  // the next call.
  std::map<std::string, Description> prefabCache;
  // Animation files as read: whether they loop, and their frames' textures and durations. The
  // coins, the hero and the flames load the same few files at every run.
  struct AnimationFile {
    // Holds when the file has no "loop" entry.
    bool loop = true;
    std::vector<std::pair<std::string, float>> frames;
  };
  // Keyed by file path. Shaders are not kept here, because each loadAnim call may bring a
  // different maker.
  std::map<std::string, AnimationFile> animationCache;
  std::string shaderListPath = "shaders/system.mtl";
  // The shader list as read once from its file (none when it is missing or unreadable), and
  // the record each name finds in it: the last one of that name.
  bool shaderListRead = false;
  std::optional<json> shaderList;
  // Positions in shaderList, valid only for the list they were built from, so both are replaced
  // together.
  std::unordered_map<std::string, std::size_t> shaderRecords;
  // The maker of the latest loadAnim call, which sets it before using it.
  ShaderMaker mas;
  std::map<std::string, InitStep> initSteps;
  std::vector<std::string> recorded;
  // Counts loadPrefab's attempts, failed ones included; cache hits, animation files and the shader
  // list do not count.
  int fileReads = 0;
  // The prefabs being built, outermost first: a prefab met again inside itself is refused.
  std::vector<std::string> building;
  int builtObjects = 0;  // objects made since the outermost prefab being built began
};

// The state is made at the first call, so code that runs before main can already register
// construction steps.
CoreState& state() {
  static CoreState s;
  return s;
}

// One description's build with the prefabs it includes makes at most this many objects (the menu
// scene makes a few hundred), so that prefabs that include each other several times over (a
// diamond of includes) cannot make work that grows as a power of their depth.
constexpr int kMaxObjectsPerBuild = 20000;

// Marks a prefab as being built for as long as the guard lives.
class BuildingGuard {
 public:
  // Only the outermost guard restarts the object count. Nested prefabs add to the same total,
  // which is what lets the limit cover a whole tree of includes.
  explicit BuildingGuard(const std::string& path) {
    if (state().building.empty()) state().builtObjects = 0;
    state().building.push_back(path);
  }
  // Guards live in nested scopes, so the last entry is this guard's own. An exception during a
  // build pops it too, and the path is not taken for a running build later.
  ~BuildingGuard() { state().building.pop_back(); }
  // A copy would pop the stack a second time.
  BuildingGuard(const BuildingGuard&) = delete;
  BuildingGuard& operator=(const BuildingGuard&) = delete;
};

// The value of pi the descriptions' angles are converted with.
constexpr double kDescriptionPi = 3.14159;

// The length chooses the type: [1, 2] becomes a Vec2 and [1, 2, 3] a Vec3. One element that is not
// a finite number rejects the whole list.
std::optional<engine::Value> toNumberVector(const json& v) {
  if (!v.is_array() || v.size() < 2 || v.size() > 4) return std::nullopt;
  float n[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::optional<float> f = finiteFloat(v[i]);
    if (!f) return std::nullopt;
    n[i] = *f;
  }
  if (v.size() == 2) return engine::Value{engine::Vec2{n[0], n[1]}};
  if (v.size() == 3) return engine::Value{engine::Vec3{n[0], n[1], n[2]}};
  return engine::Value{engine::Vec4{n[0], n[1], n[2], n[3]}};
}

// Builds a curve from a record whose keys are positions written as text. An argument that is not a
// record gives an empty curve, not null. Entries come in the text order of their keys, "10" before
// "2", so insert cannot count on rising keys.
template <typename I, typename Read>
std::shared_ptr<I> buildInterpolator(const json& argument, Read read) {
  auto interpolator = std::make_shared<I>();
  if (!argument.is_object()) return interpolator;
  for (const auto& [key, value] : argument.items()) {
    // std::stof throws on a key that does not start with a number or does not fit a float.
    // Catching it inside the loop loses that one entry and keeps the rest.
    try {
      interpolator->insert(std::stof(key), read(value));
    } catch (const std::exception&) {
      platform::log("Bad interpolator key", key);
    }
  }
  return interpolator;
}

// The first n numbers of a list into out; false (out unchanged) unless the list has them all,
// finite and within float's range.
bool readFloats(const json& v, std::size_t n, float* out) {
  // A longer list is accepted and its tail ignored; a caller that needs an exact length checks it
  // first, as numberListField does.
  if (!v.is_array() || v.size() < n) return false;
  // Collected here first, so a bad last element cannot leave out half written. The size limits n
  // to 4.
  float read[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<float> f = finiteFloat(v[i]);
    if (!f) return false;
    read[i] = *f;
  }
  std::copy(read, read + n, out);
  return true;
}

// Falls back to zero as a whole: [1, 2] gives (0, 0, 0), not (1, 2, 0).
engine::Vec3 readVec3(const json& v) {
  float n[3] = {0, 0, 0};
  readFloats(v, 3, n);
  return {n[0], n[1], n[2]};
}

engine::Vec4 readVec4(const json& v) {
  float n[4] = {0, 0, 0, 0};
  readFloats(v, 4, n);
  return {n[0], n[1], n[2], n[3]};
}

// A description field that is there but not what the record needs: logged, and the field is
// left out (its default stays).
void badField(const std::string& owner, const char* key, const char* wanted, const json& value) {
  platform::log("Bad description field", owner + "." + key, std::string("wants ") + wanted, value.type_name());
}

// A field that is a list of exactly n numbers, read into out: true when it is there and reads;
// there and wrong, it is logged.
bool numberListField(const json& record, const char* key, std::size_t n, const std::string& owner, float* out) {
  // An absent field is normal and stays silent; false then means the same to the caller as a bad
  // field: keep the default.
  const auto it = record.find(key);
  if (it == record.end()) return false;
  // The exact size is tested here because readFloats would take the first n numbers of a longer
  // list.
  if (it->is_array() && it->size() == n && readFloats(*it, n, out)) return true;
  const std::string wanted = "a list of " + std::to_string(n) + " numbers";
  badField(owner, key, wanted.c_str(), *it);
  return false;
}

// The typed value of a one-entry record, or nothing for a kind that assigns nothing.
std::optional<engine::Value> typedValue(const json& record) {
  // The record must have an entry, or begin() could not be read; settingValue passes only records
  // of size one.
  const auto entry = record.begin();
  const std::string& kind = entry.key();
  const json& argument = entry.value();
  // {"shader": "x"} assigns the shader that getShader finds for "x". An argument that is not text
  // matches no case below and assigns nothing.
  if (kind == "shader" && argument.is_string()) return engine::Value{getShader(argument.get<std::string>())};
  // A value that is not a number counts as 0 and its key stays in the curve.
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

// Chooses the value's type from the JSON type alone, without knowing the member it is for; the
// registry decides later whether it fits. Whole and fractional numbers both become double. Null,
// or a record with several entries, gives nothing, and setupComponent then leaves the member as it
// is.
std::optional<engine::Value> settingValue(const json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return engine::Value{d};
  }
  if (v.is_boolean()) return engine::Value{v.get<bool>()};
  if (v.is_string()) return engine::Value{v.get<std::string>()};
  if (v.is_array()) return toNumberVector(v);
  if (v.is_object() && v.size() == 1) return typedValue(v);
  return std::nullopt;
}

// Falls back to None for an unknown name. "none" itself is tested only to keep it out of the log.
platform::Blend blendFromName(const std::string& name) {
  if (name == "alpha") return platform::Blend::Alpha;
  if (name == "add") return platform::Blend::Add;
  if (name == "modulate") return platform::Blend::Modulate;
  if (name != "none") platform::log("Unknown blend mode", name);
  return platform::Blend::None;
}

engine::TexturePtr requestTexture(const std::string& path) { return Engine::instance().textures().get(path); }

// An animation file's loop flag and frames, every field checked; nothing (logged) when the
// file is missing or damaged.
std::optional<CoreState::AnimationFile> readAnimationFile(const std::string& path) {
  std::optional<std::string> text = Engine::instance().platform().files().readFile(path);
  if (!text) {
    platform::log(path, "not found");
    return std::nullopt;
  }
  std::string why;
  const std::optional<json> doc = parseBoundedJson(*text, why);
  // Logs the reason and returns nullopt, so each check below can report and leave in one
  // statement.
  auto corrupted = [&](const std::string& detail) {
    platform::logLine("ERROR: Animation file '" + path + "' corrupted!");
    platform::log(path, detail);
    return std::nullopt;
  };
  if (!doc) return corrupted(why);
  // The order of the tests matters: reading a missing key from a const json is undefined, so
  // contains comes first. The pointer looks into doc and needs it alive.
  const json* frames = doc->is_object() && doc->contains("frames") ? &(*doc)["frames"] : nullptr;
  if (!frames || !frames->is_array()) return corrupted("has no list of frames");
  CoreState::AnimationFile file;
  if (auto loop = doc->find("loop"); loop != doc->end()) {
    if (!loop->is_boolean()) return corrupted("\"loop\" is not true or false");
    file.loop = loop->get<bool>();
  }
  for (const json& frame : *frames) {
    if (!frame.is_object() || !frame.contains("texture") || !frame["texture"].is_string())
      return corrupted("a frame has no texture");
    // The duration of a frame that gives none. Zero is accepted; a negative one refuses the whole
    // file.
    float duration = 0.1f;
    if (auto d = frame.find("duration"); d != frame.end()) {
      const std::optional<float> seconds = finiteFloat(*d);
      if (!seconds || *seconds < 0.0f) return corrupted("a frame's duration is not a number of seconds");
      duration = *seconds;
    }
    file.frames.emplace_back(frame["texture"].get<std::string>(), duration);
  }
  return file;
}

// The shader list, read and checked at its first use after its path was set: the look-ups of
// names it lacks (every texture drawn by its own path) do not read the file again.
const json* readShaderList() {
  CoreState& s = state();
  if (!s.shaderListRead) {
    // Set before reading, so a missing file counts as read too and is not tried again at each
    // look-up. loadShaders clears the flag.
    s.shaderListRead = true;
    s.shaderList = readDescriptionFile(s.shaderListPath);
    // Old positions would point into a list that has just been replaced.
    s.shaderRecords.clear();
    if (s.shaderList && !s.shaderList->is_array()) {
      platform::log(s.shaderListPath, "is not a list of shader records");
      s.shaderList.reset();
    }
    // A record no name can find is reported once per list, not at every look-up.
    if (s.shaderList)
      for (std::size_t i = 0; i < s.shaderList->size(); ++i) {
        const json& record = (*s.shaderList)[i];
        const std::string owner = s.shaderListPath + " record " + std::to_string(i + 1);
        if (!record.is_object()) {
          platform::log("Bad description field", owner, "wants a record", record.type_name());
          continue;
        }
        const auto n = record.find("name");
        if (n == record.end() || !n->is_string())
          platform::log("Bad description field", owner + ".name", "wants a text",
                        n == record.end() ? "missing" : n->type_name());
        // Assignment overwrites, which makes the last record of a name win: if positions 0 and 3
        // share a name, it leads to 3. Records that were skipped above still count, so i stays the
        // position in the list.
        s.shaderRecords[n != record.end() && n->is_string() ? n->get<std::string>() : std::string()] = i;
      }
  }
  // Points into the module's state, so it holds only until the next loadShaders or reset.
  return s.shaderList ? &*s.shaderList : nullptr;
}

// Missing and wrongly typed fields both read as empty; callers that must tell them apart look at
// the record themselves.
std::string textOf(const json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// A second registration under the same name replaces the first.
void registerInitStep(const std::string& name, InitStep step) { state().initSteps[name] = std::move(step); }

// Checks only that the text parses. Whether the result is a list or a record is for the caller to
// test.
std::optional<json> readDescriptionFile(const std::string& path) {
  std::optional<std::string> text = Engine::instance().platform().files().readFile(path);
  if (!text) {
    platform::log(path, "not found");
    return std::nullopt;
  }
  std::string why;
  std::optional<json> parsed = parseBoundedJson(*text, why);
  if (!parsed) platform::log(path, "does not read:", why);
  return parsed;
}

Description loadPrefab(const std::string& path) {
  CoreState& s = state();
  // Callers share one const description, so a hit costs no parsing and no caller can change what
  // the next one builds.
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

// Works in two passes: the first makes the objects, the second attaches and prepares them in the
// list's order. An object can be found as a parent only after it was attached, so a record must
// come after the one its "parent" names.
ObjectMap createPrefab(const ObjectPtr& parent, const Description& description) {
  ObjectMap result;
  // Lets callers pass on loadPrefab's null; nothing is built.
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
    // The pointer looks into the description, which the caller's reference keeps alive during the
    // build.
    built.emplace_back(&record, object);
  }
  for (const auto& [record, object] : built) {
    const std::string parentName = textOf(*record, "parent");
    if (!record->contains("parent")) {
      parent->addChild(object);
      // Only records without a "parent" entry are returned. Top-level names should differ, since
      // the map keeps one object per name.
      result[object->name()] = object;
    } else if (SceneObject* found = parent->find(parentName)) {
      found->addChild(object);
    } else {
      // The object stays outside the tree and is missing from the result, while the build goes on
      // with the next record.
      platform::log("Error: Parent", parentName, "not found");
    }
    // Runs after attaching, so the object already has its parent. Objects of an included prefab
    // were prepared earlier, while the object that includes them had no parent yet.
    object->prepare();
  }
  return result;
}

// Applies the transform first, then builds the included prefab as children, then adds the
// components, which therefore join an object that already has those children. The caller attaches
// and prepares the result.
ObjectPtr createSceneObject(const json& record) {
  const std::string name = textOf(record, "name");
  if (auto n = record.find("name"); n != record.end() && !n->is_string()) badField(name, "name", "a text", *n);
  ObjectPtr object = SceneObject::create(name);
  // Counts only inside a build; an object made by a direct call belongs to no total.
  if (!state().building.empty()) ++state().builtObjects;
  // The array starts uninitialised and may be read only when numberListField returned true.
  if (float n[3]; numberListField(record, "position", 3, name, n)) object->setPosition({n[0], n[1], n[2]});
  if (float q[4]; numberListField(record, "orientation", 4, name, q)) object->setOrientation({q[0], q[1], q[2], q[3]});
  if (auto a = record.find("angle"); a != record.end()) {
    // Degrees become radians: 90 gives 90 * 3.14159 / 180 = 1.570795.
    if (const std::optional<float> degrees = finiteFloat(*a))
      object->setAngle(static_cast<float>(*degrees * kDescriptionPi / 180.0));
    else
      badField(name, "angle", "a number", *a);
  }
  if (auto p = record.find("prefab"); p != record.end()) {
    if (p->is_string()) {
      const std::string path = p->get<std::string>();
      const std::vector<std::string>& building = state().building;
      // Looks for the path among the builds still open. If a includes b and b includes a, the
      // stack is a, b when a comes up again, and the log shows "a -> b -> a". Only nesting is
      // refused: two records side by side may include the same prefab.
      if (std::find(building.begin(), building.end(), path) != building.end()) {
        // A prefab that includes itself, directly or through others, would never end.
        std::string loop;
        for (auto it = std::find(building.begin(), building.end(), path); it != building.end(); ++it)
          loop += *it + " -> ";
        platform::logLine("ERROR: Prefab '" + path + "' includes itself: " + loop + path);
      } else if (!building.empty() && state().builtObjects > kMaxObjectsPerBuild) {
        platform::logLine("ERROR: Prefab '" + path + "' not built: '" + building.front() + "' makes more than " +
                          std::to_string(kMaxObjectsPerBuild) + " objects");
      } else {
        // Must be in place before createPrefab, whose records may include further prefabs and test
        // this stack.
        BuildingGuard guard(path);
        createPrefab(object, loadPrefab(path));
      }
      // The path is noted even when the include was refused above.
      object->setPrefab(path);
    } else {
      badField(name, "prefab", "a text", *p);
    }
  }
  if (auto c = record.find("components"); c != record.end() && !c->is_object()) badField(name, "components", "a record", *c);
  if (auto c = record.find("components"); c != record.end() && c->is_object()) {
    for (const auto& [className, settings] : c->items()) {
      std::unique_ptr<engine::Component> component = createComponent(className);
      // An unknown class costs only its own component; the others are still added.
      if (!component) continue;
      // Settings and the construction step are applied before the component joins the object, so a
      // step cannot count on an owner.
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
  // Remembered here and run after the loop. JSON records iterate in key order, and "__init__"
  // sorts before names in small letters, so running it on sight would show it a component without
  // its settings.
  const InitStep* init = nullptr;
  for (const auto& [key, value] : settings.items()) {
    if (key == "__init__") {
      auto it = value.is_string() ? state().initSteps.find(value.get<std::string>()) : state().initSteps.end();
      if (it == state().initSteps.end())
        platform::log("Unknown construction step", value.is_string() ? value.get<std::string>() : value.type_name());
      else
        init = &it->second;
      continue;
    }
    std::optional<engine::Value> v = settingValue(value);
    if (!v) continue;
    // Invalid UTF-8 in the logged value is replaced, because a plain dump would throw and end the
    // build over a message.
    if (!registry.set(component, key, *v))
      platform::log("Cannot set member", component.className() + "." + key,
                    value.is_primitive() ? value.dump(-1, ' ', false, json::error_handler_t::replace) : value.type_name());
  }
  if (init) (*init)(component);
}

// Fails only when the description cannot be read; records that went wrong inside it are logged and
// ok is still true.
SpawnResult spawn(const std::string& path, const SpawnOptions& options) {
  SpawnResult result;
  Description description = loadPrefab(path);
  if (!description) return result;
  // The wrapper is not attached to the root here. That is left to the caller, for example through
  // spawnObject.
  ObjectPtr parent = options.wrapperName.empty() ? root() : SceneObject::create(options.wrapperName);
  ObjectMap top;
  {
    // The scope closes before enterScene below, so whatever is spawned from there starts a build
    // with a count of its own.
    BuildingGuard guard(path);
    top = createPrefab(parent, description);
  }
  // The options replace the records' own transform on each top-level object, after prepare has
  // run. Two top-level objects given one position land on the same spot.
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

// Keeps createPrefab's order, attach and then prepare, before the object enters the scene.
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
// The new root has not entered the scene yet; callers do that once it holds what it should.
ObjectPtr makeNewRoot() {
  ObjectPtr fresh = SceneObject::create("Root Object");
  Engine::instance().scene().setRoot(fresh);
  return fresh;
}

void activateCamera(const ObjectPtr& parent) {
  SceneObject* cameraObject = parent->find("My camera");
  // Without an object of that name the active camera stays as it was.
  if (!cameraObject) return;
  if (auto* camera = cameraObject->get<engine::Camera>()) Engine::instance().scene().setActiveCamera(camera);
}
}  // namespace

// An unreadable file still leaves a root, empty but entered, and returns null. Without a parent
// the current root is replaced without leaving the scene, which is why replaceScene calls
// unloadScene first.
Description loadScene(const std::string& path, const ObjectPtr& parent) {
  platform::logLine("Load scene " + path);
  Description description = loadPrefab(path);
  ObjectPtr target = parent;
  if (!target) {
    target = makeNewRoot();
  } else {
    platform::log("ATACHING TO ", target->name());
  }
  {
    BuildingGuard guard(path);
    createPrefab(target, description);
  }
  target->enterScene();
  // A copy, because a child entering the scene may add or remove siblings, and that would upset a
  // loop over the live list.
  const std::vector<ObjectPtr> children = target->children();
  for (const auto& child : children) child->enterScene();
  activateCamera(target);
  return description;
}

void unloadScene() {
  platform::logLine("Unload scene");
  Engine& engine = Engine::instance();
  ObjectPtr old = root();
  // The scene is given the camera as a plain pointer, so it is cleared before the objects that own
  // the camera go.
  engine.scene().setActiveCamera(nullptr);
  old->leaveScene();
  engine.scene().destroy(old, -1.0, engine.worldTime());
  // The old root waits for its destruction, so a new one takes its place at once and root() has an
  // object to return.
  makeNewRoot()->enterScene();
}

void replaceScene(const std::string& path, bool keepResources) {
  unloadScene();
  if (!keepResources) {
    Engine& engine = Engine::instance();
    // Shaders hold their textures, so they go first; a texture still held by a shader would count
    // as used. The prefab cache is not touched, and returning to a scene reads no file again.
    engine.shaders().freeUnused();
    engine.textures().freeUnused();
    engine.textures().freeUnused();
  }
  loadScene(path);
}

// Each call returns an animation of its own and runs the maker for every frame, also when the file
// comes from the cache. A missing or damaged file gives null and is read again next time.
engine::AnimationPtr loadAnim(const std::string& path, ShaderMaker maker) {
  CoreState& s = state();
  // An empty maker tests false and is replaced by makeShader with its default blend, order and
  // arrays.
  s.mas = maker ? std::move(maker) : ShaderMaker([](const std::string& texture) { return makeShader(texture); });
  platform::logLine("Load animation: " + path);
  auto cached = s.animationCache.find(path);
  if (cached == s.animationCache.end()) {
    std::optional<CoreState::AnimationFile> read = readAnimationFile(path);
    if (!read) return nullptr;
    cached = s.animationCache.emplace(path, std::move(*read)).first;
  }
  // Every field was checked before any frame's shader is made, so a damaged file makes none.
  auto animation = std::make_shared<engine::Animation>();
  animation->loop = cached->second.loop;
  for (const auto& [texture, duration] : cached->second.frames) {
    engine::AnimationFrame f;
    f.shader = s.mas(texture);
    f.duration = duration;
    animation->frames.push_back(std::move(f));
  }
  return animation;
}

// Asks the registered shaders first, then the list, and makes a listed shader at its first
// request. createShader registers it, so later requests stop at the first step.
ShaderPtr getShader(const std::string& name) {
  engine::Shaders& shaders = Engine::instance().shaders();
  if (ShaderPtr found = shaders.find(name)) return found;
  const json* list = readShaderList();
  if (!list) return shaders.none();
  const auto record = state().shaderRecords.find(name);
  if (record == state().shaderRecords.end()) return shaders.none();
  return createShader((*list)[record->second]);
}

// The blend, order and array arguments count only when a shader is made here; a registered or
// listed one is returned with its own settings.
ShaderPtr makeShader(const std::string& name, platform::Blend blend, int order, bool colorArrays) {
  ShaderPtr listed = getShader(name);
  // The shared "none" shader is how getShader says not found, so the pointers are compared.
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
    // Clamping belongs to the texture, not to this shader: it affects the other shaders over the
    // same texture, and the last record to set it wins.
    shader->texture->clamp = c->get<bool>();
    Engine::instance().platform().renderer().setTextureClamp(shader->texture->id, shader->texture->clamp);
  }
  const std::string owner = "shader " + shader->name;
  // These loops only log. The reads below test the types again, so a wrong field keeps its
  // default.
  for (const char* key : {"name", "texture"})
    if (auto t = record.find(key); t != record.end() && !t->is_string()) badField(owner, key, "a text", *t);
  for (const char* key : {"clamp", "depthTest", "bindArrays", "texCoordGen"})
    if (auto b = record.find(key); b != record.end() && !b->is_boolean()) badField(owner, key, "true or false", *b);
  if (auto b = record.find("blendMode"); b != record.end() && !b->is_string()) badField(owner, "blendMode", "a text", *b);
  // A missing or wrongly typed mode becomes "none" here and draws no unknown-mode message.
  shader->blend = blendFromName(textOf(record, "blendMode").empty() ? "none" : textOf(record, "blendMode"));
  if (auto d = record.find("depthTest"); d != record.end() && d->is_boolean()) shader->depthTest = d->get<bool>();
  if (float n[2]; numberListField(record, "translation", 2, owner, n)) shader->translation = {n[0], n[1]};
  if (auto r = record.find("rotation"); r != record.end()) {
    if (const std::optional<float> degrees = finiteFloat(*r))
      shader->rotation = static_cast<float>(*degrees * kDescriptionPi / 180.0);
    else
      badField(owner, "rotation", "a number", *r);
  }
  if (float n[2]; numberListField(record, "scale", 2, owner, n)) shader->scale = {n[0], n[1]};
  if (auto b = record.find("bindArrays"); b != record.end() && b->is_boolean()) shader->bindArrays = b->get<bool>();
  if (auto g = record.find("texCoordGen"); g != record.end() && g->is_boolean()) shader->texCoordGen = g->get<bool>();
  if (auto o = record.find("order"); o != record.end()) {
    if (const std::optional<int> order = boundedInt(*o, -1000000, 1000000))
      shader->order = *order;
    else
      badField(owner, "order", "a whole number", *o);
  }
  Engine::instance().shaders().add(shader);
  return shader;
}

// Path and flag are set first, or readShaderList would return the list already in memory. After a
// failure the new path stays, and getShader finds only shaders that are already registered.
bool loadShaders(const std::string& path) {
  state().shaderListPath = path;
  state().shaderListRead = false;
  const json* list = readShaderList();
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
  // The recorder captures nothing and goes through state() on each call. A path is kept once, at
  // the place of its first request.
  Engine::instance().textures().setRecorder([](const std::string& path) {
    std::vector<std::string>& recorded = state().recorded;
    if (std::find(recorded.begin(), recorded.end(), path) == recorded.end()) recorded.push_back(path);
  });
}

std::vector<std::string> endRecordTextures() {
  Engine::instance().textures().setRecorder(nullptr);
  // Moving leaves the stored list in no particular state; beginRecordTextures clears it before the
  // next use.
  return std::move(state().recorded);
}

// Registered construction steps are dropped too and must be registered again before a description
// names one.
void reset() { state() = CoreState{}; }

int prefabFileReads() { return state().fileReads; }

}  // namespace frame::core
