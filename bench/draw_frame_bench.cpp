// Drawn frames (the software renderer at 768 x 1024) against SDL blitting the same frames'
// quads, and the boot to the first menu frame against SDL starting up and decoding the files
// that boot loads.
//
// A frame benchmark and its floor play the same frames: MenuFrameDrawn and FlightFrameDrawn
// time the engine's whole frame, drawing on; MenuFrameSdlFloor and FlightFrameSdlFloor run
// each frame untimed with its drawing calls recorded instead of drawn, then time SDL drawing
// those calls' quads as plain blits (bench/sdl_floor.h).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include "app/boot.h"
#include "engine/Engine.h"
#include "running_game.h"
#include "sdl_floor.h"
#include "state/gamestate.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMenuFrames = 300;
constexpr int kFlightFrames = 600;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

bench::GameSettings drawnMenu() {
  bench::GameSettings s;
  s.drawing = true;
  s.botPlays = false;
  return s;
}

bench::GameSettings drawnFlight() {
  bench::GameSettings s;
  s.drawing = true;
  return s;
}

// Reaches the frames timed: the menu a second after it shows, or a second into a flight.
void reach(bench::RunningGame& game, bool flight) {
  game.engine().platform().renderer().setDrawing(false);
  if (flight)
    game.flyFor(1.0);
  else
    game.menuFor(1.0);
  game.engine().platform().renderer().setDrawing(true);
  game.frame();  // the first drawn frame starts on whatever the last one left
}

void timeDrawnFrames(benchmark::State& state, bench::GameSettings settings, bool flight) {
  bench::RunningGame game(settings);
  reach(game, flight);
  for (auto _ : state) {
    while (flight && !game.inFlight()) game.frame();
    game.press();
    const auto start = Clock::now();
    game.engine().runFrame();
    state.SetIterationTime(seconds(start, Clock::now()));
  }
}

void timeFloor(benchmark::State& state, bench::GameSettings settings, bool flight) {
  settings.recorded = true;
  bench::RunningGame game(settings);
  bench::RecordingRenderer& recorder = game.recording().recorder();
  reach(game, flight);
  recorder.passDrawing = false;
  game.engine().platform().renderer().setDrawing(true);
  bench::SdlFloor floor(game.platform().screenWidth(), game.platform().screenHeight(), recorder.pixels);
  for (auto _ : state) {
    while (flight && !game.inFlight()) game.frame();
    recorder.frame.clear();
    recorder.recording = true;
    game.frame();
    recorder.recording = false;
    const auto start = Clock::now();
    floor.draw(recorder.frame);
    state.SetIterationTime(seconds(start, Clock::now()));
  }
}

void MenuFrameDrawn(benchmark::State& state) { timeDrawnFrames(state, drawnMenu(), false); }
BENCHMARK(MenuFrameDrawn)->UseManualTime()->Iterations(kMenuFrames)->Unit(benchmark::kMillisecond);
void MenuFrameSdlFloor(benchmark::State& state) { timeFloor(state, drawnMenu(), false); }
BENCHMARK(MenuFrameSdlFloor)->UseManualTime()->Iterations(kMenuFrames)->Unit(benchmark::kMillisecond);
void FlightFrameDrawn(benchmark::State& state) { timeDrawnFrames(state, drawnFlight(), true); }
BENCHMARK(FlightFrameDrawn)->UseManualTime()->Iterations(kFlightFrames)->Unit(benchmark::kMillisecond);
void FlightFrameSdlFloor(benchmark::State& state) { timeFloor(state, drawnFlight(), true); }
BENCHMARK(FlightFrameSdlFloor)->UseManualTime()->Iterations(kFlightFrames)->Unit(benchmark::kMillisecond);

// ---- boot ----

// The game's platform, engine and boot, frames until the first menu frame is shown.
void BootToMenu(benchmark::State& state) {
  for (auto _ : state) {
    bench::HeadlessLaunch launch;
    const auto start = Clock::now();
    std::unique_ptr<platform::Platform> platform = platform::createPlatform(launch.config);
    if (!platform) std::abort();
    auto engine = std::make_unique<engine::Engine>(*platform);
    frame::boot(*engine);
    while (state::currentState() != state::GameState::menu) engine->runFrame();
    engine->runFrame();  // the menu's first frame
    state.SetIterationTime(seconds(start, Clock::now()));
    frame::shutdown(*engine);
    engine.reset();
    platform.reset();
  }
}
BENCHMARK(BootToMenu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// What the boot loads, as a recording platform saw it.
struct BootFiles {
  std::vector<std::string> images, samples, music;
  std::vector<bench::FontRequest> fonts;
  std::string dataDir;
};

BootFiles filesOfBoot() {
  bench::GameSettings s;
  s.drawing = true;
  s.botPlays = false;
  s.recorded = true;
  bench::RunningGame game(s);
  while (state::currentState() != state::GameState::menu) game.frame();
  game.frame();
  bench::RecordingPlatform& r = game.recording();
  BootFiles files{r.recorder().loadedImages, r.samples, r.music, r.fonts, {}};
  for (auto* list : {&files.images, &files.samples, &files.music})
    for (std::string& path : *list) path = game.platform().files().hostPath(path);
  return files;
}

// The font file fontconfig gives for a pattern, as the platform looks it up.
std::pair<std::string, int> fontFile(const std::string& pattern) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  std::pair<std::string, int> found;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found.first = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(wanted);
  return found;
}

// SDL started as the headless platform starts it (video, audio, the software renderer drawing
// into a surface of the screen's size, the frame texture, the mixer), and the boot's files
// decoded: images into textures, each font's glyphs rendered, sounds and music loaded. An
// offscreen window would cost more than the platform pays: SDL's renderer for a window first
// tries to give it an accelerated framebuffer, loading the GL libraries at every start.
void BootSdlFloor(benchmark::State& state) {
  const BootFiles files = filesOfBoot();
  bench::useHeadlessDrivers();
  for (auto _ : state) {
    const auto start = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) std::abort();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 768, 1024);
    Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MP3);
    Mix_OpenAudio(48000, AUDIO_F32SYS, 2, 1024);
    std::vector<SDL_Texture*> textures;
    for (const std::string& path : files.images)
      if (SDL_Surface* image = IMG_Load(path.c_str())) {
        textures.push_back(SDL_CreateTextureFromSurface(renderer, image));
        SDL_FreeSurface(image);
      }
    FcInit();  // read afresh at every boot, as the game's platform reads it (and ends it when it goes)
    for (const bench::FontRequest& request : files.fonts) {
      const auto [path, index] = fontFile(request.pattern);
      if (TTF_Font* font = TTF_OpenFontIndex(path.c_str(), request.pixelSize, index)) {
        for (char32_t c : request.glyphs)
          if (SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}))
            SDL_FreeSurface(glyph);
        TTF_CloseFont(font);
      }
    }
    std::vector<Mix_Chunk*> chunks;
    for (const std::string& path : files.samples) chunks.push_back(Mix_LoadWAV(path.c_str()));
    std::vector<Mix_Music*> music;
    for (const std::string& path : files.music) music.push_back(Mix_LoadMUS(path.c_str()));
    state.SetIterationTime(seconds(start, Clock::now()));
    for (Mix_Music* m : music)
      if (m) Mix_FreeMusic(m);
    for (Mix_Chunk* c : chunks)
      if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    FcFini();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}
BENCHMARK(BootSdlFloor)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
