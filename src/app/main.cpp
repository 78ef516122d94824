// aerobolt: starts the platform and the engine, boots the game and runs the main loop, with an
// optional automation script between frames.
//
// Exit codes: 0 when the script ends or quits, the bot is done or the window is closed; 1 when
// an expect or a script command fails, the bot is stuck or the platform cannot start; 2 for a
// bad command line or an unreadable script; 128 + the signal for SIGINT and SIGTERM, which end
// the launch in order like the others. Every orderly end commits the local store.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "app/boot.h"
#include "app/bot.h"
#include "app/dump.h"
#include "app/replaycommand.h"
#include "app/script.h"
#include "app/scriptrunner.h"
#include "frame/systemevents.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/VideoEncoder.h"
#include "services/replayfile.h"
#include "state/settings.h"

namespace {

struct Options {
  platform::Config config;
  std::string script;
  std::string frameHashes;  // one line per frame: frame number and state hash
  bool seedGiven = false;
  bool bot = false;  // the bot plays: flies in scripts, or works the screens for botRuns runs
  int botRuns = 1;
  int botCraft = 0;  // 1..14; 0: the saved game's choice
  std::string replay;  // a recorded run to play
  std::string videoOut;  // --render-replay: the video file to write
  int videoWidth = 0, videoHeight = 0;  // 0: the recording's screen size
  int videoFps = 30;
  bool render = false;
};

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: aerobolt [--headless] [--stepped-clock] [--paced-audio] [--script FILE] [--data DIR]\n"
               "                [--save-dir DIR] [--cloud-dir DIR] [--device KIND] [--seed N] [--window WxH]\n"
               "                [--pixel-density N] [--no-vsync] [--log FILE] [--frame-hashes FILE]\n"
               "                [--record-audio FILE.wav] [--store sandbox|desktop]\n"
               "                [--bot [--bot-runs N] [--bot-craft 1..14]] [--setting NAME=VALUE]... [--replay FILE]\n"
               "                [--render-replay FILE --out VIDEO [--size WxH] [--fps N]] [--help] [--version]\n");
}

// --help: the usage line and what each option does.
void help() {
  usage(stdout);
  std::printf(
      "\nAn endless side-scrolling physics flight. Without options it opens its window and plays.\n\n"
      "  --window WxH          window size (default: as it was left, else portrait 3:4 on the display)\n"
      "  --pixel-density N     act as on a display of N pixels per window unit (2: hi-DPI textures, fonts)\n"
      "  --no-vsync            no vsync; frames are held to the display's rate instead\n"
      "  --data DIR            the game's data (default: next to the binary, or ../share/aerobolt/data)\n"
      "  --save-dir DIR        the saved game (default: $XDG_DATA_HOME/Skylark/aerobolt, ~/.local/share/...)\n"
      "  --cloud-dir DIR       a folder that stands for the cloud copy of the saved game\n"
      "  --store sandbox|desktop  the store: a sandbox that pretends to sell, or none\n"
      "  --setting NAME=VALUE  an app setting for this launch\n"
      "  --device KIND         the device kind the game believes it runs on (iPad, iPhone, Android...)\n"
      "  --headless            no window, no sound device, a stepped clock: for scripts, tests and bots\n"
      "  --stepped-clock       each frame exactly 1/60 s, also in a window\n"
      "  --paced-audio         with a stepped clock, mix the sound as a player would hear it\n"
      "  --record-audio FILE   the paced mix as a WAV file\n"
      "  --script FILE         an automation script between frames (docs/automation.md)\n"
      "  --seed N              the random seed (headless default 1)\n"
      "  --log FILE            the log also into FILE\n"
      "  --frame-hashes FILE   the state hash of every frame\n"
      "  --bot                 the bot plays (--bot-runs N runs, --bot-craft 1..14)\n"
      "  --replay FILE         plays a recorded run\n"
      "  --render-replay FILE --out VIDEO  writes a recorded run as a video (ffmpeg; --size, --fps)\n"
      "  --version             the version and the build it came from\n\n"
      "Keys: the craft's buttons Q, O, P; Escape pauses and goes back; F11 fullscreen; F12 a screenshot\n"
      "into the pictures folder; F9 the outlines of colliders.\n");
}

enum class Parsed { Run, Help, Version, Bad };

Parsed parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      return Parsed::Help;
    } else if (a == "--version") {
      return Parsed::Version;
    } else if (a == "--no-vsync") {
      o.config.vsync = false;
    } else if (a == "--pixel-density") {
      if (!value(v)) return Parsed::Bad;
      char* end = nullptr;
      const float d = std::strtof(v.c_str(), &end);
      if (*end != '\0' || !(d >= 1.0f && d <= 4.0f)) return Parsed::Bad;
      o.config.pixelDensity = d;
    } else if (a == "--headless") {
      o.config.headless = true;
    } else if (a == "--stepped-clock") {
      o.config.steppedClock = true;
    } else if (a == "--paced-audio") {
      o.config.pacedAudio = true;
    } else if (a == "--record-audio") {
      if (!value(o.config.audioRecording)) return Parsed::Bad;
      o.config.pacedAudio = true;
    } else if (a == "--script") {
      if (!value(o.script)) return Parsed::Bad;
    } else if (a == "--data") {
      if (!value(o.config.dataDir)) return Parsed::Bad;
    } else if (a == "--save-dir") {
      if (!value(o.config.saveDir)) return Parsed::Bad;
    } else if (a == "--cloud-dir") {
      if (!value(v)) return Parsed::Bad;
      o.config.cloudDir = v;
    } else if (a == "--device") {
      if (!value(o.config.deviceKind)) return Parsed::Bad;
    } else if (a == "--frame-hashes") {
      if (!value(o.frameHashes)) return Parsed::Bad;
    } else if (a == "--store") {
      if (!value(o.config.store) || (o.config.store != "sandbox" && o.config.store != "desktop")) return Parsed::Bad;
    } else if (a == "--log") {
      if (!value(o.config.logFile)) return Parsed::Bad;
    } else if (a == "--seed") {
      if (!value(v)) return Parsed::Bad;
      char* end = nullptr;
      o.config.seed = std::strtoull(v.c_str(), &end, 10);
      if (*end != '\0') return Parsed::Bad;
      o.seedGiven = true;
    } else if (a == "--replay" || a == "--render-replay") {
      if (!value(o.replay)) return Parsed::Bad;
      if (a == "--render-replay") o.config.headless = o.render = true;
    } else if (a == "--out") {
      if (!value(o.videoOut)) return Parsed::Bad;
    } else if (a == "--fps") {
      if (!value(v)) return Parsed::Bad;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 120) return Parsed::Bad;
      o.videoFps = static_cast<int>(n);
    } else if (a == "--size") {
      if (!value(v)) return Parsed::Bad;
      int w = 0, h = 0;
      char x = 0;
      std::istringstream in(v);
      if (!(in >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || w > 8192 || h > 8192) return Parsed::Bad;
      o.videoWidth = w;
      o.videoHeight = h;
    } else if (a == "--setting") {
      // An app setting for this launch, over data/settings.json and the save folder's own.
      if (!value(v) || !state::parseLaunchSetting(v)) return Parsed::Bad;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-runs" || a == "--bot-craft") {
      if (!value(v)) return Parsed::Bad;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || (a == "--bot-craft" && n > 14)) return Parsed::Bad;
      (a == "--bot-runs" ? o.botRuns : o.botCraft) = static_cast<int>(n);
    } else if (a == "--window") {
      if (!value(v)) return Parsed::Bad;
      int w = 0, h = 0;
      char x = 0;
      std::istringstream in(v);
      if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64) return Parsed::Bad;
      o.config.windowWidth = w;
      o.config.windowHeight = h;
    } else {
      return Parsed::Bad;
    }
  }
  // A video needs its replay and its file, and neither goes without the other.
  if (o.render == o.videoOut.empty()) return Parsed::Bad;
  return Parsed::Run;
}

// The signal (SIGINT, SIGTERM) that asked the game to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

// Turns SIGINT and SIGTERM into an orderly end at the next frame. Installed before the platform
// starts, so SDL keeps its own handlers out (it takes only signals left at their default).
void catchStopSignals(bool on) {
  struct sigaction action {};
  action.sa_handler = on ? onStopSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (parseArgs(argc, argv, options)) {
    case Parsed::Help: help(); return 0;
    case Parsed::Version: std::printf("aerobolt %s (%s)\n", AEROBOLT_VERSION, AEROBOLT_BUILD); return 0;
    case Parsed::Bad: usage(stderr); return 2;
    case Parsed::Run: break;
  }
  if (!options.seedGiven) options.config.seed = options.config.headless ? 1 : static_cast<std::uint64_t>(std::time(nullptr));
  // A replay flies on the screen and device it was recorded on.
  std::optional<services::Recording> replay;
  platform::VideoEncoder::Settings videoSettings;
  std::unique_ptr<platform::VideoEncoder> video;
  std::string soundFile;
  if (!options.replay.empty()) {
    std::ifstream in(options.replay, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    services::RecordingRead read = services::readRecording(text.str());
    if (!in || !read.recording) {
      std::fprintf(stderr, "%s: %s\n", options.replay.c_str(), in ? read.error.c_str() : "cannot read the file");
      return 1;
    }
    replay = std::move(read.recording);
    if (!options.videoOut.empty()) {
      // The replay is drawn at its own screen's size; ffmpeg scales it to the video's.
      std::string error;
      videoSettings = {options.videoOut, replay->screenWidth, replay->screenHeight, options.videoWidth,
                       options.videoHeight, options.videoFps};
      if (!platform::programAvailable("ffmpeg")) {
        std::fprintf(stderr, "ffmpeg is not installed (the Debian package ffmpeg): no video can be written\n");
        return 1;
      }
      soundFile = options.videoOut + "-sound~.wav";
      options.config.pacedAudio = true;
      options.config.audioRecording = soundFile;
    }
    options.config.windowWidth = replay->screenWidth;
    options.config.windowHeight = replay->screenHeight;
    options.config.deviceKind = replay->device;
  }
  // The bot playing on its own, or a replay, never touches the player's saved game: without a
  // save folder it plays on a throw-away one.
  std::filesystem::path throwAwaySave;
  if (((options.bot && options.script.empty()) || replay) && options.config.saveDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "aerobolt-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "cannot make a save folder for the bot\n");
      return 2;
    }
    throwAwaySave = pattern;
    options.config.saveDir = pattern;
  }

  frame::script::ParseResult script;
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
  catchStopSignals(true);
  std::unique_ptr<platform::Platform> platform = platform::createPlatform(options.config);
  if (!platform) return 1;

  int exitCode = 0;
  double soundOffset = 0.0;
  {
    engine::Engine engine(*platform);
    frame::boot(engine);

    frame::Bot bot;
    std::optional<frame::ReplayCommand> replayCommand;
    if (replay) {
      // Headless, nobody looks at the replay: only its outcome counts.
      if (options.config.headless && options.videoOut.empty()) platform->renderer().setDrawing(false);
      replayCommand.emplace(std::move(*replay), options.replay, !options.config.headless);
      if (!options.videoOut.empty()) {
        std::string error;
        video = platform::VideoEncoder::start(videoSettings, error);
        if (!video) {
          std::fprintf(stderr, "%s: %s\n", options.videoOut.c_str(), error.c_str());
          exitCode = 1;
        }
        replayCommand->recordVideo(video.get(), options.videoFps);
      }
    }
    std::unique_ptr<frame::script::ScriptRunner> runner;
    if (!options.script.empty()) {
      runner = std::make_unique<frame::script::ScriptRunner>(engine, std::move(script.commands), frame::buildDump,
                                                             frame::raiseSystemEvent);
      runner->setBot(&bot);
      bot.setFlying(options.bot);
    } else if (options.bot) {
      // Headless, nobody looks at a bot's runs: the software renderer's time goes to the runs.
      if (options.config.headless) platform->renderer().setDrawing(false);
      bot.playRuns({options.botRuns, options.botCraft, options.config.seed});
    }
    std::ofstream hashes;
    if (!options.frameHashes.empty()) hashes.open(options.frameHashes);
    while (exitCode == 0) {
      if (stopSignal != 0) {
        const int signal = stopSignal;
        catchStopSignals(false);  // a second one ends the game at once
        platform::log("Stopped by signal", signal);
        exitCode = 128 + signal;
        break;
      }
      if (!frame::bootFailure().empty()) {
        platform::logLine("Cannot start: " + frame::bootFailure());
        if (!options.config.headless) platform->showAlert("Aerobolt cannot start", frame::bootFailure());
        exitCode = 1;
        break;
      }
      if (runner) {
        const auto status = runner->beforeFrame();
        if (status == frame::script::ScriptRunner::Status::Failed) {
          platform::logLine(runner->failure());
          exitCode = 1;
          break;
        }
        if (status == frame::script::ScriptRunner::Status::Finished) break;
      }
      if (replayCommand) {
        const auto status = replayCommand->beforeFrame();
        if (status == frame::ReplayCommand::Status::Failed) {
          exitCode = 1;
          break;
        }
        if (status == frame::ReplayCommand::Status::Finished) break;
      }
      const auto botStatus = bot.beforeFrame();
      if (botStatus == frame::Bot::Status::Failed) {
        exitCode = 1;
        break;
      }
      if (botStatus == frame::Bot::Status::Finished) break;
      if (!engine.runFrame()) break;
      if (hashes.is_open()) hashes << engine.frameNumber() << ' ' << std::hex << frame::stateHash() << std::dec << '\n';
    }
    if (replayCommand) soundOffset = replayCommand->soundOffset();
    frame::shutdown(engine);
  }
  platform.reset();
  if (video) {
    // The mixed sound is written as the platform goes; now it joins the picture.
    std::string error;
    if (exitCode == 0 && video->finish(soundFile, soundOffset, error)) {
      std::printf("Video\t%s\tframes\t%d\n", options.videoOut.c_str(), video->frames());
    } else if (exitCode == 0) {
      std::fprintf(stderr, "%s: %s\n", options.videoOut.c_str(), error.c_str());
      exitCode = 1;
    }
    video.reset();
    std::filesystem::remove(soundFile);
  }
  platform::openLogFile("");
  if (!throwAwaySave.empty()) std::filesystem::remove_all(throwAwaySave);
  return exitCode;
}
