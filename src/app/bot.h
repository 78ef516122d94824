#pragma once
// The bot player of the headless game (--bot, and the script command "bot on|off"): it flies
// whatever craft the game's controller holds (the run's or the test stand's) while the game is
// in flight, aiming for the gap of the next bamboo wall it sees. With runs to play it also goes
// through the screens as a player does — main menu, vehicle selection, the run, the game-over
// panel and the restart — logging one line per run, until the runs are played. Between frames
// on the main thread; it pushes only the platform events a player makes.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/botpilot.h"

namespace entities {
class VehicleOwner;
}

namespace frame {

class BotRuns;

// What the bot is asked to play when it drives the whole game.
struct BotRunPlan {
  int runs = 1;
  int craft = 0;          // 1..14: the craft to select; 0: the saved game's choice
  std::uint64_t seed = 0;  // the game's seed, for the run log
};

class Bot {
 public:
  // sink as for BotPilot (empty: the platform's queue).
  explicit Bot(BotPilot::EventSink sink = {});
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Switches the pilot on or off; off lets go of every button.
  void setFlying(bool on);
  bool flying() const { return flying_; }
  // From now on the bot also works the screens and plays plan.runs runs (flying them).
  void playRuns(const BotRunPlan& plan);

  enum class Status { Running, Finished, Failed };
  // Presses what the coming frame needs. Finished once the planned runs are all played (never
  // without a plan); Failed when the game stays stuck on one screen.
  Status beforeFrame();

  // The craft of the game's controller (gpcontroller), or null.
  static entities::VehicleOwner* currentCraft();
  // What the pilot flies for in a run, as a player reads the course: a craft whose held
  // thrusters lift it well flies high over the bamboo walls — unless it has got no farther
  // there for a while; any other keeps low, under the walls and then through the gap of each
  // pair, slower once the walls come in pairs. None outside a run.
  static std::optional<BotAim> courseAim(const CraftView& craft, double stuckFor = 0.0);

  BotPilot& pilot() { return pilot_; }

 private:
  BotPilot pilot_;
  bool flying_ = false;
  std::unique_ptr<BotRuns> runs_;
};

}  // namespace frame
