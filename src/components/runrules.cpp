/*
 * Works out a run's figures from the arguments alone. The functions keep no state and touch no
 * world, so they can be called in any order and give the same answer for the same input.
 * Out-of-range heights and speeds are handled by limits inside each formula, so callers pass raw
 * values.
 */
#include "components/runrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace frame {

namespace {

constexpr double kFollowFullBelow = 500.0;
constexpr double kFollowSpan = 4000.0;
constexpr double kGroundFactor = 0.8;
constexpr double kOxygenCeiling = 10000.0;
constexpr double kOxygenFall = 30000.0;

// Where the share text sends players: each store's short link.
const char* storeShortLink(const std::string& deviceKind) {
  // A device kind not named here gets the project page.
  if (deviceKind == "iPhone" || deviceKind == "iPad") return "https://aerobolt.app/ios";
  if (deviceKind == "Android") return "https://aerobolt.app/android";
  if (deviceKind == "BB10 Phone" || deviceKind == "Playbook") return "https://aerobolt.app/bb";
  return projectPage();
}

// The background picture moves at this part of the world's speed across the screen.
constexpr double kBackgroundParallax = 0.25;

}  // namespace

float backgroundDrift(double viewX, double side) {
  // Written as a negation so that a side that is not a number is turned away along with zero and
  // negative ones.
  if (!(side > 0.0) || !std::isfinite(viewX)) return 0.0f;
  const double turns = viewX * kBackgroundParallax / side;
  // floor() rounds down for negative values too, so the offset wraps the same way left of the
  // origin: -0.25 turns give 0.75.
  return static_cast<float>(turns - std::floor(turns));
}

double cameraFactor(double heroY) {
  if (heroY <= kFollowFullBelow) return kGroundFactor;
  // At height 2500 this is 0.8 - 0.8 × 2000 / 4000 = 0.4, which puts the camera at 1500.
  return std::max(kGroundFactor - kGroundFactor * (heroY - kFollowFullBelow) / kFollowSpan, 0.0);
}

double oxygenAt(double y, double last) {
  if (y <= kOxygenCeiling) return last;
  // Halfway through the fall, at 25000, this gives 0.5; from 40000 up it stays at 0.
  return std::max(1.0 - (y - kOxygenCeiling) / kOxygenFall, 0.0);
}

engine::Vec2 cloudDrag(engine::Vec2 v, double k) {
  const double speedSquared = double(v.x) * v.x + double(v.y) * v.y;
  if (speedSquared <= 0.0) return {};
  // One factor of speed is here and the other in v. For v = (30, 40) and k = 0.001 the scale is
  // -0.05 and the drag (-1.5, -2).
  const double scale = -std::sqrt(speedSquared) * k;
  return {static_cast<float>(v.x * scale), static_cast<float>(v.y * scale)};
}

// x shifts the phase, so walls at different places do not swing together; the height stays within
// 150 of y.
double swayHeight(double y, double x, double t) { return y + swayAmplitude * std::sin(t + x); }

// One part that pushes or could still lift settles the answer as false. A pushing part counts even
// when it is no longer joined, and an empty list gives true.
bool craftCannotLift(const std::vector<ButtonPart>& parts) {
  for (const ButtonPart& part : parts) {
    if (part.pushing) return false;
    if (!part.joined || part.fuel <= 0.0) continue;
    if (part.liftsUpright || (part.pushUp >= liftingPushUp && std::abs(part.turned) <= overturnedAngle)) return false;
  }
  return true;
}

Banner bannerFor(int scoreDiff) {
  if (scoreDiff >= 0 && scoreDiff <= 5) return Banner::WellDone;
  // Tested before the limit of 5, which a difference above 10 would pass as well. So 6 to 10 is
  // Amazing, 11 and up Omg, and equalling the best is WellDone.
  if (scoreDiff > 10) return Banner::Omg;
  if (scoreDiff > 5) return Banner::Amazing;
  return Banner::TryAgain;
}

// Positions are centred on x = 0: the big buttons span -380 to -180 and 180 to 380, and the share
// button starts 50 below the end of the buttons' band.
GameOverLayout gameOverLayout() {
  constexpr float upperTop = -640.0f, buttonBandTop = 0.0f, buttonBandHeight = 300.0f;
  constexpr float side = 200.0f, top = 20.0f, centreX = 280.0f;
  constexpr float shareWidth = 480.0f, shareHeight = 128.0f, shareTop = 350.0f;
  return {{upperTop, buttonBandTop - upperTop},
          {buttonBandTop, buttonBandHeight},
          {-centreX - side / 2.0f, top, side, side},
          {centreX - side / 2.0f, top, side, side},
          {-shareWidth / 2.0f, shareTop, shareWidth, shareHeight}};
}

const char* projectPage() { return "https://aerobolt.app"; }

std::string inviteText(const std::string& deviceKind) {
  return std::string("Come fly with me in #Aerobolt #Tobbin!!! -> ") + storeShortLink(deviceKind) + " ";
}

std::string shareText(int score, const std::string& deviceKind) {
  char text[96];
  std::snprintf(text, sizeof text, "OMG! I scored %d in #Aerobolt #Tobbin!!! -> ", score);
  return std::string(text) + storeShortLink(deviceKind) + " ";
}

}  // namespace frame
