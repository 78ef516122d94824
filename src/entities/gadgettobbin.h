#pragma once
// The hero as a part of a craft: a round, fairly heavy body that no part ever joins (he sits in
// the craft held by contacts and gravity), drawn with the hero's body picture, a blinking head
// and two pupils that glance at a point and drift back, and crying ouch when struck hard. The
// hero of the run (the controller's currentGameHero) picks Doviro's picture and voice. Touching
// ground or a wall is the controller's business: his collider has the player category.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Animation.h"
#include "entities/gadget.h"

namespace entities {

class CGadgetTobbin : public CGadget {
 public:
  // Whatever the record says: the collider's diameter (drawn size less the structural inset),
  // the drawn size, density and damping.
  static constexpr float colliderSize = 164.0f;
  static constexpr float drawnSize = 180.0f;
  static constexpr float heroDensity = 20.0f;
  static constexpr float heroAngularDamping = 0.2f;
  static constexpr float heroLinearDamping = 0.05f;
  // Ouches closer together than this are one; a loudness at or below the threshold is silent;
  // after ouchLimit + 1 ouches the hero keeps quiet for good.
  static constexpr double ouchInterval = 0.05;
  static constexpr double ouchThreshold = 0.35;
  static constexpr int ouchLimit = 20;

  // The ouch's loudness from a contact impulse (the game's impulse unit of 700 N·s, Units.h):
  // 1 − e^(−1.5 × impulse).
  static double ouchLoudness(double impulse);

  // What the ouch handler on the collider keeps; the handler holds it weakly, since the collider
  // may hear a contact after the part is gone.
  struct OuchState {
    std::string ouchEffect;   // "tobbin_ouch" or "doviro_ouch"
    double lastOuch = 0.0;    // world time of the last ouch
    int ouchCount = 0;        // ouches so far
  };

  ~CGadgetTobbin() override;

  std::string getName() const override;
  const PropertyList& getProperties() const override;
  // name, shader, size, static, density, category, maskbits, position, depth and rotation from
  // the components; everything else from the base.
  nlohmann::json getProperty(const std::string& name) const override;
  void setProperty(const std::string& name, const nlohmann::json& a, double b = 0.0, double c = 0.0) override;
  // The base record plus name, shape "nil", shader, size 180 × 180, density, category,
  // maskbits, position {x, y, z}, rotation and, only when static, static.
  nlohmann::json save() const override;
  // Builds and spawns the hero; takes from the record only its name, class, shader, position
  // and rotation. Starts the blink and look tasks and the ouch handler.
  void load(const nlohmann::json& record, const std::optional<std::string>& name = std::nullopt) override;
  // Ends the tasks and the ouch handler, and destroys the part's scene object (remove).
  void destroy() override;

  // Makes the two pupils "eye1" and "eye2" under the head and keeps them.
  void addEyesToHead(const engine::ObjectPtr& head);
  // Looks at a world point now: full stare, pupils turned to it, held at least 1 s, then eased
  // back to rest within 0.5 s.
  void eyesLookAt(engine::Vec3 point);
  // Turns the pupils towards point by the eased stare, in the body's frame; nothing once
  // removed.
  void _eyesLookAt(engine::Vec3 point);

  // The ouch record, shared with the collider's handler; null before load.
  const std::shared_ptr<OuchState>& ouch() const { return ouch_; }

  engine::ObjectPtr tobbinEye1, tobbinEye2;
  engine::AnimationPtr tobbinEyesBlinkAnim;
  double eyeStare = 0.0;
  double lastLookTime = 0.0;
  std::optional<engine::Vec3> lastLookPoint;
  bool remove = false;
  std::weak_ptr<frame::CThread> eyesThread, eyeLookThread;  // the blink and look tasks

 private:
  std::shared_ptr<OuchState> ouch_;
};

}  // namespace entities
