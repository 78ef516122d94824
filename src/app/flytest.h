#pragma once
// A test stand for flying one craft without the course: the menu scene gives way to an empty
// world with a flat ground, flight gravity and the game in "flight"; the craft's parts act
// every fixed step and draw their buttons, and the camera follows the hero at the craft's run
// distance. Automation scripts reach it through "ground" and "vehicle" (crafts are tuned with
// it); tests use it directly. The stand stands in for the game controller: it is the game
// state's gpcontroller and adds a "craft" section to the state dump. Main thread only, never
// during a physics callback.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "entities/vehicleowner.h"
#include "frame/CGameComponent.h"
#include "frame/tablejson.h"

namespace engine {
class Collider;
}

namespace frame {

class CFlyTest : public CGameComponent, public entities::VehicleOwner, public Dumpable {
 public:
  CFlyTest();
  ~CFlyTest() override;

  void onEnterScene() override;
  // The craft goes with the stand.
  void onLeaveScene() override;
  // The camera and the sky over the hero.
  void onUpdate() override;
  // The craft's fixed-step parts, in name order, and the air's oxygen by the hero's height.
  void onUpdateFixed() override;
  // The buttons' and the parts' looks, a frame on.
  void onLateUpdate() override;
  // The craft's button row.
  void onRenderGUI() override;

  // A flat static ground (category 16) whose top lies at height y, world units; a second call
  // moves it.
  void setGround(float y);
  // Loads craft id ("6", "s1", ..., or a test file's id) shifted by offset, welded, in flight;
  // runDistance is the camera distance (world units) the camera keeps.
  void loadCraft(const std::string& id, std::optional<engine::Vec2> offset, double runDistance);

  // The "controller" of the dump: a "craft" record with the hero, every part (name, class,
  // position, angle, fuel, intact joints, whether it is still with the craft) and the joints.
  nlohmann::json dumpFields() const override;

  // World time of the hero's first touch of the ground, or none.
  std::optional<double> touchDownTime;
  // Joints broken since the craft was loaded.
  int jointsBroken = 0;

  // The hardest knocks of one second of the stand's world: the largest contact impulse the
  // hero took (game impulse units, what his ouch compares), the largest a craft part took from
  // the ground (what the knock of the part welded to it compares) and the largest load a joint
  // carried (kN, what its threshold compares).
  struct Peaks {
    double heroImpulse = 0.0;
    double groundImpulse = 0.0;
    double jointLoad = 0.0;
  };
  // Per second since the craft was loaded, the current second last; the dump's "peaks".
  std::vector<Peaks> peaks;

 protected:
  bool gameControllerConnected() const override { return false; }
  void showVehicleError(const std::string& message) override;

 private:
  void placeCamera();
  Peaks& currentPeaks();
  void notePeaks(const engine::Collider& a, const engine::Collider& b, double impulse);
  engine::ObjectPtr camera_, sky_, ground_;
  double loadedAt_ = 0.0;
  double runDistance_ = 4096.0;
  std::string loadError_;
};

// The stand of the running scene, made on first use: the scene is emptied and the stand put in
// it. Null never.
CFlyTest& flyTestStand();

}  // namespace frame
