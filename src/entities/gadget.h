#pragma once
// The base of every part of a craft (and of the scenery props built like parts): the collision
// categories, the identity of a part, its property system, its record form in a vehicle file,
// the welding hooks and the button that fires it. A part owns one scene object with its rigid
// body, colliders and sprites; the craft that holds the part (VehicleOwner) owns the part and,
// after destroy(), destroys that object.
//
// Units: world units and radians for the world, GUI units for buttons, seconds for time.
// Everything runs on the main thread; nothing here may be called during a physics callback
// unless its comment says so.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "entities/gadgetoperations.h"
#include "entities/gadgetproperty.h"
#include "entities/runlink.h"
#include "frame/taskthread.h"

namespace engine {
class RigidBody;
class Sprite;
}  // namespace engine
namespace frame {
class CCollider2D;
}

namespace entities {

struct GadgetDef;
class CBurnThruster;
class CChargedThruster;
class CGadgetThrust;
class CGadgetTurbine;
class CGadgetSodacan;
class CGadgetPropeller;

class CGadget {
 public:
  // Category bits of every collider of the game; masks are 255 unless a record says otherwise.
  static constexpr int structualCategory = 1;
  static constexpr int stageCategory = 2;
  static constexpr int wheelCategory = 4;
  static constexpr int editorCategory = 8;
  static constexpr int groundCategory = 16;
  static constexpr int pickableCategory = 32;
  static constexpr int playerCategory = 64;
  // The group of the first collider of joined parts: they pass through each other.
  static constexpr int weldedGroup = -1;
  // The gravity of a run and of the test stand, in standard gravities (the engine scales it).
  static constexpr engine::Vec2 flightGravity{0.0f, -1.0f};

  CGadget() = default;
  // Kills the tasks the part still has: their code refers to it.
  virtual ~CGadget();
  CGadget(const CGadget&) = delete;
  CGadget& operator=(const CGadget&) = delete;

  // The class's own name ("CGadget", "CGadgetStruct", ...); welding rules compare it.
  virtual std::string getName() const;
  // The part's scene object, null before load.
  virtual engine::ObjectPtr getSceneObject() const;
  // The class's descriptors, its own first, then its base's.
  virtual const PropertyList& getProperties() const;
  // The value of a property: "class" answers the catalogue class (or getName() without one);
  // "weldStrength" the part's strength; other names what setProperty stored under them. Null
  // for none.
  virtual nlohmann::json getProperty(const std::string& name) const;
  // The property as text, by its type: "nil" for none, vectors "{x=%.2f, y=%.2f[, z=%.2f]}",
  // floats "%.4f", integers "%d", booleans "true"/"false", anything else the value itself.
  virtual std::string getPropertyAsString(const std::string& name) const;
  // Sets a property; vectors arrive as separate numbers (a = x, b = y, c = z). Base: "class" and
  // "weldStrength" set those fields, other names are stored as they come.
  virtual void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0);
  // Sets a property from text, read by the property's type (see the .cpp).
  virtual void setPropertyFromString(const std::string& name, const std::string& text);
  // The type of the first descriptor of that name, or none.
  virtual std::optional<PropertyType> getPropertyType(const std::string& name) const;
  // Tints the main sprite reddish when selected, white otherwise; nothing without a sprite.
  virtual void setSelected(bool selected);
  // The part's record for a vehicle file: {"inherit": getName(), "class": getProperty("class")}
  // plus what each class adds.
  virtual nlohmann::json save() const;
  // Builds the part from a record; name, when given, names the scene object instead of the
  // record's "name". Base: takes "class". Throws (a std::exception) on a record it cannot use;
  // the vehicle loader catches and reports it. Every subclass calls its parent's load first.
  virtual void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt);
  // Releases what the part holds besides its scene object: its tasks (base) and, in the classes
  // that have them, looping sounds. The owner destroys the scene object afterwards unless the
  // part already did.
  virtual void destroy();
  // Joins this part to partner; returns the joint's scene object, which the craft keeps, or
  // null. Base: no joint (the hero and the props are never joined).
  virtual engine::ObjectPtr weldOn(CGadget& partner);
  // Puts the first collider of the part's object back in group 0 and weldCount to 0. Joints are
  // broken by the craft.
  virtual void unweld();
  // The breaking threshold of a joint with partner: (own strength or 50 + partner's or 50) × 0.1.
  virtual double combineStrength(const CGadget& partner) const;
  // Draws the key icon (buttonShader) 102 × 112 at GUI (x, y); nothing without one. Inside
  // onRenderGUI.
  virtual void renderHardwareButton(float x, float y);
  // Where a button at GUI (x, y) of side size shows its key icon: in its lower right corner.
  static engine::Vec2 keyIconAt(float x, float y, float size) { return {x + size - 64.0f, y + size - 64.0f}; }
  // Whether the part's button is down now: only while the run's buttons respond, a touch inside the
  // GUI rectangle (x, y, w, h) or the key buttonHardware held. A level, not an edge. Called from
  // the fixed step.
  virtual bool touchButton(float x, float y, float w, float h);

  // The optional operations, found by asking: null when the part's class lacks them. Asked once
  // (the run asks every frame): never from a constructor, where the class is not yet complete.
  GadgetDoUI* doUIOperation() { return operations().doUI; }
  const GadgetDoUI* doUIOperation() const { return operations().doUI; }
  GadgetDoUpdateFixed* doUpdateFixedOperation() { return operations().doUpdateFixed; }
  GadgetRefuel* refuelOperation() { return operations().refuel; }
  // The thruster classes the part is (null where it is not that class), found with the
  // operations: the run's checks and the bot ask about them every frame (thrustline.h).
  struct ThrusterClasses {
    const CBurnThruster* burn = nullptr;
    const CChargedThruster* charged = nullptr;
    const CGadgetThrust* thrust = nullptr;
    const CGadgetTurbine* turbine = nullptr;
    const CGadgetSodacan* sodacan = nullptr;
    const CGadgetPropeller* propeller = nullptr;
  };
  const ThrusterClasses& thrusterClasses() const { return operations().thrusters; }

  // The body the craft tests for overlaps when it looks for partners: the part's own body (null
  // for a part without one, which joins nothing). A class whose joint is made elsewhere than at
  // its body (a suspension wheel's strut end) answers that body instead.
  virtual engine::RigidBody* overlapBody() const { return body; }

  // The first collider of the part's object (the one that joins the welded group), or null.
  frame::CCollider2D* firstCollider() const;

  // The run the part flies in: the link its owner handed over when it built the part, else the
  // defaults.
  const RunLink& run() const { return runLink ? *runLink : unlinkedRun(); }

  // Fields every part has from construction.
  int weldCount = 0;
  float buttonX = 0.0f;       // GUI x of the touch area's top-left corner
  float buttonY = 0.0f;       // GUI y of that corner
  float buttonSize = 0.0f;    // side of the square touch area
  std::string buttonHardware;  // key that also fires the part; empty: none
  engine::ShaderPtr buttonShader;  // icon of that key; null: none

  // Set by load and the factory, as each class has them. The components belong to so.
  engine::ObjectPtr so;
  engine::RigidBody* body = nullptr;
  frame::CCollider2D* collider = nullptr;
  engine::Sprite* sprite = nullptr;
  std::string gadgetClass;          // the catalogue class, or the class name without one
  const GadgetDef* def = nullptr;   // the catalogue entry the part was made from, or null
  std::optional<double> weldStrength;
  const RunLink* runLink = nullptr;  // set by the factory before load; the owner outlives the part

 protected:
  // Starts a task on the game's scheduler that destroy() ends.
  frame::ThreadPtr runTask(std::function<void()> body, const std::string& name = "");

 private:
  void killTasks();
  struct Operations {
    bool asked = false;
    GadgetDoUI* doUI = nullptr;
    GadgetDoUpdateFixed* doUpdateFixed = nullptr;
    GadgetRefuel* refuel = nullptr;
    ThrusterClasses thrusters;
  };
  const Operations& operations() const {
    if (!operations_.asked) findOperations();
    return operations_;
  }
  void findOperations() const;
  mutable Operations operations_;  // found on the first ask, the class being complete by then
  // Values setProperty stored under names the class keeps no field for.
  nlohmann::json storedProperties_ = nlohmann::json::object();
  std::vector<std::weak_ptr<frame::CThread>> tasks_;
};

}  // namespace entities
