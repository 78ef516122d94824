#pragma once
// Runs a parsed automation script against the running game, between frames.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"

namespace engine {
class Engine;
}

namespace frame {
class Bot;
}

namespace frame::script {

class ScriptRunner {
 public:
  using DumpFn = std::function<nlohmann::json()>;
  using SystemEventFn = std::function<void(const std::string&)>;

  // dump builds the state dump; systemEvent raises a platform system event in the game.
  ScriptRunner(engine::Engine& engine, std::vector<Command> commands, DumpFn dump, SystemEventFn systemEvent);

  enum class Status { Running, Finished, Failed };
  // Runs commands until one has to wait for frames. Called before every frame.
  Status beforeFrame();
  const std::string& failure() const { return failure_; }
  // The bot that "bot on|off" switches; without one those commands fail.
  void setBot(Bot* bot) { bot_ = bot; }

 private:
  bool execute(const Command& c);
  // The pad command: what is wrong with it, or nothing once done.
  std::optional<std::string> padCommand(const std::string& verb, const std::string& rest);  // false: failed (failure_ set)
  void sendTouch(const std::string& phase, int id, float guiX, float guiY);
  // A script's X or Y word as a GUI coordinate on the screen as it is now.
  static float guiX(const std::string& word);
  static float guiY(const std::string& word);
  engine::Engine& engine_;
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  DumpFn dump_;
  SystemEventFn systemEvent_;
  int waitFrames_ = 0;
  double waitUntil_ = -1.0;
  std::deque<std::function<void()>> nextFrame_;  // work due at the start of the next frame
  std::string failure_;
  bool finished_ = false;
  Bot* bot_ = nullptr;
};

}  // namespace frame::script
