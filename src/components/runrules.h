#pragma once
// The numbers of a run that need no world: how far the camera follows the hero up, how thin the
// air is, how hard a cloud drags, where a swaying wall stands, which banner a result earns and
// what the share text says; where the game-over panel's buttons stand; how the sky behind the
// course drifts. World units, seconds.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/ButtonTracker.h"

namespace frame {

// Course constants the controller and its tests share.
inline constexpr double wallLift = 200.0;          // a wall's body stands this far above its y
inline constexpr double gapClearance = 700.0;      // added to half a wall height around the gap
inline constexpr double wallAhead = 3000.0;        // a new wall stands this far ahead of the best x
inline constexpr double wallNeededWithin = 1000.0;  // ... when the farthest is nearer than this
inline constexpr double lowerWallsFrom = 20000.0;  // best x from which walls get lower partners
inline constexpr double swayBeyond = 40000.0;      // walls beyond this x sway
inline constexpr double swayAmplitude = 150.0;
inline constexpr double removeBehind = 15000.0;
inline constexpr double fallLimit = -10000.0;      // a hero below this touches down
inline constexpr double wrongWayBehind = 4000.0;
inline constexpr double groundY = -1300.0;         // height of the ground blocks' centres
inline constexpr double firstGroundX = -6000.0;
inline constexpr double groundAhead = 4000.0;
inline constexpr double cloudDragFactor = 0.001;
inline constexpr double lightCloudDragFactor = 0.0001;  // the craft that glides through clouds

// The part of the hero's height the camera leaves out: 0.8 up to 500, falling linearly to 0 at
// 4500 and staying there. The camera's world height is heroY × (1 − factor).
double cameraFactor(double heroY);
// The oxygen at height y: 1 − (y − 10000) / 30000, at least 0; below 10000 the last value.
double oxygenAt(double y, double last);
// A cloud's drag on a body moving at velocity v: −|v| × v × k.
engine::Vec2 cloudDrag(engine::Vec2 v, double k);
// The height of a swaying wall asked for at y, standing at x, at world time t.
double swayHeight(double y, double x, double t);

// A button part as the end-of-run check sees it.
struct ButtonPart {
  bool joined = false;     // still held to the craft by an intact joint
  double fuel = 0.0;       // what its gauge shows
  bool pushing = false;    // lighting, pushing or spinning now
  bool liftsUpright = false;  // pushes straight up whatever the craft's pose (a propeller)
  double pushUp = 0.0;     // the upward share of its push direction, -1 to 1
  double turned = 0.0;     // radians it has turned from its pose at the start of the run
};
// How far above the horizon a push must point to count as lifting the craft: 15 degrees; and a
// part turned more than 60 degrees from its pose at the start lies on its side or upside down.
inline constexpr double liftingPushUp = 0.2588;
inline constexpr double overturnedAngle = 1.0472;
// The hero counts as lying still below this speed (world units per second) ...
inline constexpr double strandedSpeed = 50.0;
// ... once he has for this long (seconds).
inline constexpr double strandedSeconds = 1.5;
// True when nothing on the craft can lift it any more, though fuel is left: no button part
// pushes now, and every one still joined and holding fuel pushes less than 15 degrees above the
// horizon or has turned over by more than 60 degrees (a propeller always lifts). A craft
// resting the right way up never is.
bool craftCannotLift(const std::vector<ButtonPart>& parts);

// The background picture's texture offset across (0..1, it repeats) when the view stands at
// world x viewX and the background is side world units wide: the painted sky scrolls at a
// quarter of the world's speed, so that its clouds drift slowly behind the course.
float backgroundDrift(double viewX, double side);

// The game-over banner earned by beating (positive) or missing (negative) the best score.
enum class Banner { WellDone, Amazing, Omg, TryAgain };
Banner bannerFor(int scoreDiff);

// Where the game-over panel's parts stand, GUI units: its two dark bands across the screen
// (top and height; the banner's band above the buttons' band, meeting it), the two big buttons
// and the single share button.
struct GameOverLayout {
  struct Band {
    float top = 0.0f, height = 0.0f;
  };
  Band upperBand, buttonBand;
  engine::GuiRect back, restart, share;
};
GameOverLayout gameOverLayout();

// The share text for a score, ending in the short store link of the device kind and a blank.
std::string shareText(int score, const std::string& deviceKind);
// The menu's invitation to the game, ending in the same link and a blank.
std::string inviteText(const std::string& deviceKind);
// The game's own page, for players on a machine with no store of its own.
const char* projectPage();

}  // namespace frame
