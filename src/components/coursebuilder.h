#pragma once
// The builder of a run's course: bamboo walls with a gap to pass, ground blocks, clouds that
// drag, and the pickables between them, made ahead of the hero and removed far behind. What it
// builds is the run's and stays with the controller: its obstacles and the last ground block.
// Main thread only; not during a physics callback.

#include <string>

namespace frame {

class CMenuController;
struct Obstacle;
enum class ObstacleType;

class CourseBuilder {
 public:
  explicit CourseBuilder(CMenuController& game) : game_(game) {}
  CourseBuilder(const CourseBuilder&) = delete;
  CourseBuilder& operator=(const CourseBuilder&) = delete;

  // Course pieces, each appended to the obstacles and spawned; the reference lasts until the
  // obstacles change. A bamboo wall ("wall" or "wallDown") whose body stands at (x, y + 200); a
  // ground block centred at (x, y) (height first); a cloud at (x, y) that drags what passes
  // through.
  Obstacle& addObstacle(double x, double y, ObstacleType type);
  Obstacle& addGroundBlock(double y, double x);
  Obstacle& addFoliage(double x, double y);
  // The course ahead of m (the hero's best x): scoring, swaying and removal over the obstacles,
  // a new wall when needed, then ground and clouds. h and vy: the hero's height and vertical
  // velocity.
  void update(double m, double h, double vy);
  // Points lastObs at the last ground block of the obstacles (null when there is none).
  void relinkLastObs();
  // A pickable made for the course goes to the obstacles.
  void keep(Obstacle record);

 private:
  void addWall(double m);
  void addGroundSegment(double h, double vy);

  CMenuController& game_;
};

}  // namespace frame
