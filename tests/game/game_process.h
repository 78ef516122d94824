#pragma once
// The built game started as a process of its own, as a launcher, a tool or a player starts it:
// its arguments, its output to files, the signals it gets and how it ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace game_process {

namespace fs = std::filesystem;

inline std::string gameBinary() { return std::string(AEROBOLT_BINARY_DIR) + "/aerobolt"; }

// Starts the game with args; its standard output and error go to the files given (none: thrown
// away). Returns the process id, or -1.
inline pid_t spawn(const std::vector<std::string>& args, const fs::path& out = "/dev/null",
                   const fs::path& err = "/dev/null") {
  const std::string game = gameBinary();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(game.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process to end: its exit code, or 128 + the signal that ended it.
inline int wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Runs the game to its end: its exit code.
inline int run(const std::vector<std::string>& args, const fs::path& out = "/dev/null",
               const fs::path& err = "/dev/null") {
  const pid_t pid = spawn(args, out, err);
  return pid < 0 ? -1 : wait(pid);
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls until ready() holds, at most `limit`; whether it held.
inline bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto start = std::chrono::steady_clock::now();
  while (!ready()) {
    if (std::chrono::steady_clock::now() - start > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A folder of the build tree for one test, emptied.
inline fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::path(AEROBOLT_BINARY_DIR) / "tests" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace game_process
