// aerobolt: starts the platform and the engine, boots the game and runs the main loop, with an
// optional automation script between frames.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "frame/boot.h"
#include "frame/dump.h"
#include "frame/script.h"
#include "frame/scriptrunner.h"
#include "frame/systemevents.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace {

struct Options {
  platform::Config config;
  std::string script;
  std::string frameHashes;  // one line per frame: frame number and state hash
  bool seedGiven = false;
};

void usage() {
  std::fprintf(stderr,
               "usage: aerobolt [--headless] [--stepped-clock] [--script FILE] [--data DIR] [--save-dir DIR] [--device KIND]\n"
               "                [--seed N] [--window WxH] [--log FILE] [--frame-hashes FILE]\n");
}

// Returns false at the first unknown option, missing value or malformed number, leaving o partly
// filled; main then prints the usage and exits.
bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so that the loop does not read the value as an
    // option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.config.headless = true;
    } else if (a == "--stepped-clock") {
      o.config.steppedClock = true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--data") {
      if (!value(o.config.dataDir)) return false;
    } else if (a == "--save-dir") {
      if (!value(o.config.saveDir)) return false;
    } else if (a == "--device") {
      if (!value(o.config.deviceKind)) return false;
    } else if (a == "--frame-hashes") {
      if (!value(o.frameHashes)) return false;
    } else if (a == "--log") {
      if (!value(o.config.logFile)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.config.seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull stops at the first character it cannot use, so "12a" leaves end at the a and is
      // refused.
      if (*end != '\0') return false;
      o.seedGiven = true;
    } else if (a == "--window") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      char x = 0;
      std::istringstream in(v);
      // "1280x720" reads as 1280, x and 720. Either side below 64 is refused.
      if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64) return false;
      o.config.windowWidth = w;
      o.config.windowHeight = h;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArgs(argc, argv, options)) {
    usage();
    return 2;
  }
  // Without --seed, a headless run gets the same seed each time, while a windowed run takes one
  // from the time.
  if (!options.seedGiven) options.config.seed = options.config.headless ? 1 : static_cast<std::uint64_t>(std::time(nullptr));

  frame::script::ParseResult script;
  // Read and parsed before the platform exists, so a bad script ends the program with code 2
  // before anything is started.
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      std::fprintf(stderr, "cannot read script %s\n", options.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = frame::script::parse(text.str());
    if (!script.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), script.error.c_str());
      return 2;
    }
  }

  if (!options.config.logFile.empty() && !platform::openLogFile(options.config.logFile)) {
    std::fprintf(stderr, "cannot open log file %s\n", options.config.logFile.c_str());
    return 2;
  }
  std::unique_ptr<platform::Platform> platform = platform::createPlatform(options.config);
  // Code 1 stands for a platform that did not come up or a script that failed; 2 is for bad
  // arguments and files that cannot be used.
  if (!platform) return 1;

  int exitCode = 0;
  {
    // The engine refers to the platform and the runner to the engine. This block ends their lives,
    // in reverse order of creation, before the platform is reset.
    engine::Engine engine(*platform);
    frame::boot(engine);

    std::unique_ptr<frame::script::ScriptRunner> runner;
    if (!options.script.empty())
      runner = std::make_unique<frame::script::ScriptRunner>(engine, std::move(script.commands), frame::buildDump,
                                                             frame::raiseSystemEvent);
    std::ofstream hashes;
    if (!options.frameHashes.empty()) hashes.open(options.frameHashes);
    while (true) {
      if (runner) {
        // The script has its turn before each frame; once it fails or finishes, no further frame
        // runs.
        const auto status = runner->beforeFrame();
        if (status == frame::script::ScriptRunner::Status::Failed) {
          platform::logLine(runner->failure());
          exitCode = 1;
          break;
        }
        if (status == frame::script::ScriptRunner::Status::Finished) break;
      }
      // When the engine asks to stop, the loop ends before a hash is written for that call.
      if (!engine.runFrame()) break;
      // std::hex stays set on the stream, so without std::dec the next frame numbers would come
      // out in hex too, 26 as 1a.
      if (hashes.is_open()) hashes << engine.frameNumber() << ' ' << std::hex << frame::stateHash() << std::dec << '\n';
    }
    // Every way out of the loop leads here, a failed script included, while the engine and runner
    // still exist.
    frame::shutdown(engine);
  }
  // Reset by hand, since the local would otherwise live until main returns, past the log call
  // below.
  platform.reset();
  platform::openLogFile("");
  return exitCode;
}
