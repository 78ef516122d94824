/*
 * Brings up SDL and joins the platform's parts (files, saves, store, cloud, drawing, sound, input)
 * in one object, with a real window or with an offscreen surface for headless runs. create makes
 * the parts in the order they depend on each other and gives null when a required one fails. From
 * then on pollEvent lets the store, the cloud and the notifications deliver, and turns SDL's
 * events into entries of queue_, handed out one per call. Dialog and web callbacks wait for
 * deliverCallbacks. A null window_ marks a headless run, where alerts, links and the clipboard are
 * only logged. The destructor saves the window's placement and releases the parts before SDL
 * itself.
 */
#include "platform/SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/KeyNames.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"
#include "platform/ProgramBuildId.h"
#include "platform/SandboxStore.h"

namespace platform {

namespace {

// Also stand in for the display's bounds when openWindow cannot read them.
constexpr int kHeadlessWidth = 768;
constexpr int kHeadlessHeight = 1024;
constexpr double kWindowShareOfDisplay = 0.9;
constexpr std::size_t kAlertLineLength = 60;  // characters

// SDL hands over memory the caller must free, so the text is copied first. Without a base path the
// result is empty.
std::string basePath() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string path(base);
  SDL_free(base);
  return path;
}

// The cloud folder: the command line's, else the one the save directory's "cloudDir" names (its
// first line; "~/" is the home folder, a relative path is taken from the save directory).
std::filesystem::path cloudFolder(const Config& config, const std::filesystem::path& saves, const KeyValueStore& store) {
  if (config.cloudDir) return *config.cloudDir;
  // A missing key acts like an empty one: no folder is named and the result is an empty path.
  std::string named = store.get("cloudDir").value_or("");
  named = named.substr(0, named.find_first_of("\r\n"));
  while (!named.empty() && (named.back() == ' ' || named.back() == '\t')) named.pop_back();
  if (named.empty()) return {};
  // Searching backwards from position 0 tests the start alone. The cut takes the slash too,
  // because joining a path that begins with a slash would replace the home folder: "~/Cloud" under
  // /home/me gives /home/me/Cloud.
  if (named.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (!home) return {};
    return std::filesystem::path(home) / named.substr(2);
  }
  const std::filesystem::path path(named);
  return path.is_absolute() ? path : saves / path;
}

// A message broken at blanks into lines of at most `width` characters: SDL's message box on X11
// shows each line of its text whole, however wide.
std::string wrapped(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(" \n", at);
    const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // The extra 1 is the blank before the word. With width 10, "hello world" needs 5 + 1 + 5 = 11,
    // so "world" starts a new line. A word longer than the width is not split; it stands whole on
    // its own line.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    // The last word has no blank after it, so the loop must end before text[end] is read.
    if (end == std::string::npos) break;
    // The text's own line breaks are kept, and the count starts again so the next word gets no
    // blank in front.
    if (text[end] == '\n') {
      out += '\n';
      lineLength = 0;
    }
    at = end + 1;
  }
  return out;
}

}  // namespace

std::unique_ptr<Platform> createPlatform(const Config& config) { return SdlPlatform::create(config); }

// Only stores settings; the steps that can fail are in create, which can answer with null. A
// headless run gets the same kind of clock as one that asks for a stepped clock.
SdlPlatform::SdlPlatform(const Config& config)
    : config_(config), clock_(config.headless || config.steppedClock), bundleVersion_(AEROBOLT_VERSION) {}

// An early return destroys a half-built platform, so the destructor has to cope with parts that
// were never made.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const Config& config) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform(config));
  if (!p->startSdl()) return nullptr;

  const std::optional<std::filesystem::path> data = DataFileSystem::locate(config.dataDir, basePath());
  if (!data) return nullptr;
  p->files_ = std::make_unique<DataFileSystem>(*data);
  const std::optional<std::filesystem::path> saves = FileKeyValueStore::locate(config.saveDir);
  if (!saves) return nullptr;
  log("Save directory", saves->string());
  // Set before the window opens, since openWindow reads the last placement from here and the
  // destructor writes it only when this is not empty.
  p->saveDir_ = *saves;
  p->store_ = std::make_unique<FileKeyValueStore>(*saves);
  p->replays_ = std::make_unique<FileFolder>(*saves / "replays");
  // The callbacks below keep this plain pointer. The platform owns the parts that hold them, so do
  // not hand such a part to an owner that outlives it.
  SdlPlatform* self = p.get();
  p->gameService_ = std::make_unique<LocalGameService>(*p->store_, "gameservice",
                                                       [self] { return self->wallTimestamp().seconds; });
  // Joins both fields into one number: 3 seconds and 500000000 nanoseconds give 3.5.
  const auto seconds = [](const Timestamp& t) { return static_cast<double>(t.seconds) + t.nanoseconds * 1e-9; };
  // The first function reads the clock's own timestamp with fractions, the second the wall time in
  // whole seconds; they are not interchangeable.
  p->purchaseStore_ = makeStore(
      config, *p->store_, *p->files_, [self, seconds] { return seconds(self->clock_.timestamp()); },
      [self] { return static_cast<long long>(self->clock_.wallTimestamp().seconds); });
  p->analytics_ = std::make_unique<FileAnalytics>(
      *saves / "analytics.jsonl", [self, seconds] { return seconds(self->clock_.wallTimestamp()); });
  p->cloud_ = std::make_unique<FolderCloudStore>(cloudFolder(config, *saves, *p->store_), *saves / "cloud-seen");

  // Comes after the files and the save folder, which opening the window uses, and before the parts
  // below that need a window or the controllers.
  if (!(config.headless ? p->openOffscreen() : p->openWindow())) return nullptr;
  p->audio_ = std::make_unique<MixerAudio>(*p->files_, p->clock_, config.pacedAudio, config.audioRecording);
  p->input_ = std::make_unique<SdlInput>();
  p->unmapped_ = std::make_unique<UnmappedPads>(*saves);
  // Headless runs have no controller subsystem yet; startControllers loads the mappings when a
  // virtual pad brings it up.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) p->unmapped_->loadMappings();
  // Without a window both pointers stay null and notifications() falls back to the logged kind.
  if (p->window_) {
    // Choosing a notification brings the game back to the front.
    p->notifier_ = std::make_unique<FreedesktopNotifier>("Aerobolt", [self] {
      SDL_RestoreWindow(self->window_);
      SDL_RaiseWindow(self->window_);
    });
    // Built with references to the notifier and the audio, so both must exist first and must
    // outlive the queue.
    p->notifications_ = std::make_unique<NotificationQueue>(*p->notifier_, *p->audio_, p->clock_);
  }
  p->processorCount_ = std::max(1, SDL_GetCPUCount());
  // The game sets up its viewport from the first screen size, as after any resize.
  p->queue(Event::Kind::Resized);
  log("Platform started", config.headless ? "headless" : "window", p->screenWidth(), p->screenHeight());
  return p;
}

// Hints and environment variables are set before SDL_Init, so the drivers are chosen by them.
// Video and fonts are required; sound, controllers and images are logged when they fail and the
// start goes on.
bool SdlPlatform::startSdl() {
  if (config_.headless) {
    // Set over whatever the environment says: headless runs must be the same everywhere.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  } else {
    // Mouse and touches are told apart by the platform itself, so neither is doubled.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  }
  // Starts no subsystem by itself. Each is started on its own below, so that one failing can be
  // judged apart from the others.
  if (SDL_Init(0) != 0) {
    log("SDL could not start", SDL_GetError());
    return false;
  }
  // Set at once, so the destructor quits SDL even when a later step fails.
  sdlStarted_ = true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!config_.headless) {
      log("SDL video could not start", SDL_GetError());
      return false;
    }
    // Headless drawing goes to a surface in memory, so a video driver that shows nothing will do.
    log("Offscreen video could not start; using the dummy driver", SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log("SDL video could not start", SDL_GetError());
      return false;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) log("SDL audio could not start", SDL_GetError());
  // Headless runs take no input from the machine's controllers: only scripted events.
  if (!config_.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log("SDL game controllers could not start", SDL_GetError());
  // IMG_Init answers with the formats that are ready. The test looks at PNG alone, so a missing
  // JPG gives no message.
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) log("SDL_image could not start", IMG_GetError());
  if (TTF_Init() != 0) {
    log("SDL_ttf could not start", TTF_GetError());
    return false;
  }
  return true;
}

namespace {

// Whether enough of the window would lie on one of the displays to be found and dragged back.
bool onSomeDisplay(const WindowPlacement& p) {
  constexpr int kGrip = 64;  // pixels of the window that must show
  const SDL_Rect window{p.x, p.y, p.width, p.height};
  // Each display is tested by itself: a window showing 40 pixels on each of two displays is not
  // accepted, though 80 show in all.
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds, common;
    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &common) && common.w >= kGrip &&
        common.h >= kGrip)
      return true;
  }
  return false;
}

}  // namespace

// Needs files_ and saveDir_ set. Makes the window, SDL's renderer and the game's renderer in turn;
// on false the destructor releases what was already made.
bool SdlPlatform::openWindow() {
  int width = config_.windowWidth, height = config_.windowHeight;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  bool fullscreen = false;
  // A size on the command line is this launch's; otherwise the window comes back as it was left.
  const std::optional<WindowPlacement> kept =
      width > 0 && height > 0 ? std::nullopt : readWindowPlacement(saveDir_);
  if (kept) {
    width = kept->width;
    height = kept->height;
    fullscreen = kept->fullscreen;
    // When the old place is no longer on a display, the size is kept and the window opens centred.
    if (onSomeDisplay(*kept)) {
      x = kept->x;
      y = kept->y;
    }
    log("Window as it was left", x, y, width, height, fullscreen ? "fullscreen" : "windowed");
  } else if (width <= 0 || height <= 0) {
    // Portrait 3:4, as tall as most of the display allows.
    SDL_Rect usable{0, 0, kHeadlessWidth, kHeadlessHeight};
    // A failed call leaves the default 768 x 1024 in usable, which gives a window 690 x 921.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) log("No display bounds", SDL_GetError());
    // The floor of 64 keeps a tiny or odd answer from giving an empty window. A usable height of
    // 1000 gives 900, and then a width of 675.
    height = std::max(64, static_cast<int>(usable.h * kWindowShareOfDisplay));
    width = height * 3 / 4;
  }
  // Sizes are the window system's units; on a hi-DPI display the drawable has more pixels.
  window_ = SDL_CreateWindow("Aerobolt", x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log("Cannot open the window", SDL_GetError());
    return false;
  }
  const Uint32 vsync = config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // The -1 lets SDL take the first driver that supports these flags. Target textures are asked for
  // because the game's renderer draws each frame into one.
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync | SDL_RENDERER_TARGETTEXTURE);
  if (!sdlRenderer_) {
    log("No accelerated renderer; drawing in software", SDL_GetError());
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!sdlRenderer_) {
    log("Cannot make a renderer", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) log("Renderer", info.name);
  // Starts from the window's size, so a failed query still leaves usable numbers.
  int outputWidth = width, outputHeight = height;
  SDL_GetRendererOutputSize(sdlRenderer_, &outputWidth, &outputHeight);
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, *files_, clock_, outputWidth, outputHeight);
  if (!renderer_->ready()) return false;
  // Goes by the flags the renderer reports and not by the setting, since vsync can be asked for
  // and not given. If the query failed the flags are 0 and the frames are capped.
  capFrames((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
  // Must come before the switch to fullscreen, while the window still has the windowed place and
  // size worth keeping.
  noteWindowPlacement();
  log("Window", width, height, "pixels", outputWidth, outputHeight, "density", pixelDensity());
  // The window is always made windowed and switched afterwards, so leaving fullscreen brings back
  // the size it was made with.
  if (fullscreen) toggleFullscreen();
  return true;
}

// Keeps an unsynced window from drawing faster than its display can show.
void SdlPlatform::capFrames(bool vsynced) {
  if (clock_.stepped()) return;  // stepped runs go as fast as they can
  if (vsynced) {
    log("Vsync on");
    return;
  }
  SDL_DisplayMode mode{};
  // SDL answers a negative index on failure; the first display is used then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  // A refresh rate of 0 means the display does not tell it, and 60 is taken instead, as when the
  // call fails.
  const int rate = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  renderer_->setFrameCap(rate);
  log("Vsync off: frames capped at", rate);
}

// Remembers the last ordinary place and size. A fullscreen or minimised window is passed over, so
// placement_ keeps what it held before; SDL's desktop fullscreen includes the
// SDL_WINDOW_FULLSCREEN bit, so one test covers both kinds.
void SdlPlatform::noteWindowPlacement() {
  if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) return;
  WindowPlacement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  if (p.plausible()) placement_ = p;
}

// Pixels per window unit: 1600 pixels across 800 units give 2. A setting above 0 wins, and without
// a window or a usable size the answer is 1.
float SdlPlatform::pixelDensity() const {
  if (config_.pixelDensity > 0.0f) return config_.pixelDensity;
  if (!window_) return 1.0f;
  int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetWindowSizeInPixels(window_, &pixelsWide, &pixelsHigh);
  return width > 0 && pixelsWide > 0 ? static_cast<float>(pixelsWide) / static_cast<float>(width) : 1.0f;
}

std::optional<std::string> SdlPlatform::saveScreenshotToPictures() {
  const std::filesystem::path folder = picturesFolder();
  if (folder.empty()) {
    log("No pictures folder for the screenshot (HOME is not set)");
    return std::nullopt;
  }
  std::error_code ec;
  // A folder that already exists is no error, and with ec passed a file system failure is reported
  // there and not thrown.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    log("Cannot make the pictures folder", folder.string(), ec.message());
    return std::nullopt;
  }
  const std::string file = freeScreenshotPath(folder, wallTimestamp().seconds).string();
  if (!renderer_->saveScreenshot(file)) {
    log("Cannot save the screenshot", file);
    return std::nullopt;
  }
  log("Screenshot saved", file);
  return file;
}

// Width and height fall back separately: a width of 800 with no height gives 800 x 1024.
bool SdlPlatform::openOffscreen() {
  const int width = config_.windowWidth > 0 ? config_.windowWidth : kHeadlessWidth;
  const int height = config_.windowHeight > 0 ? config_.windowHeight : kHeadlessHeight;
  offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!offscreen_) {
    log("Cannot make the offscreen surface", width, height, SDL_GetError());
    return false;
  }
  // Draws straight into the surface's memory, so the surface must be freed after this renderer.
  sdlRenderer_ = SDL_CreateSoftwareRenderer(offscreen_);
  if (!sdlRenderer_) {
    log("Cannot make the software renderer", SDL_GetError());
    return false;
  }
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, *files_, clock_, width, height);
  return renderer_->ready();
}

SdlPlatform::~SdlPlatform() {
  if (window_ && !saveDir_.empty()) {
    // A last look at the window. If it is fullscreen or minimised, the earlier windowed placement
    // stays, and only the flag set next says how to open it again.
    noteWindowPlacement();
    placement_.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (placement_.plausible()) writeWindowPlacement(saveDir_, placement_);
  }
  // Everything that holds SDL resources goes before SDL itself.
  notifications_.reset();
  // Goes after the queue, which was built with a reference to it.
  notifier_.reset();
  // Closes the controllers the game opened, before the virtual pads behind them are detached and
  // SDL quits.
  input_.reset();
  unmapped_.reset();
  detachVirtualController();
  audio_.reset();
  // The game's renderer works through sdlRenderer_, so it goes first; the surface and the window
  // follow the renderer that draws on them.
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (offscreen_) SDL_FreeSurface(offscreen_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    // The start may have failed before the fonts came up, so this is asked first.
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

bool SdlPlatform::startControllers() {
  // Headless runs start without controllers; a virtual one brings the subsystem up.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log("Virtual controller: SDL game controllers could not start", SDL_GetError());
    return false;
  }
  // Runs on every call, also when the subsystem was already up. The check covers a platform whose
  // pads object is not made yet.
  if (unmapped_) unmapped_->loadMappings();
  return true;
}

namespace {

// Attaches and opens a virtual joystick of desc (opened here to press its buttons; the game
// opens it as a controller when it is announced). The joystick, with its device index in index,
// or null (logged as what) and index -1.
SDL_Joystick* attachVirtualJoystick(const SDL_VirtualJoystickDesc& desc, const char* what, int& index) {
  index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    log(std::string(what) + ": cannot attach", SDL_GetError());
    return nullptr;
  }
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) {
    log(std::string(what) + ": cannot open", SDL_GetError());
    // A pad that cannot be opened is taken away again, so a failure leaves nothing attached.
    SDL_JoystickDetachVirtual(index);
    index = -1;
    return nullptr;
  }
  log(std::string(what) + " attached");
  return joystick;
}

}  // namespace

// Calling it again while the pad is attached changes nothing and answers true.
bool SdlPlatform::attachVirtualUnknownPad() {
  if (virtualUnknownJoystick_) return true;
  if (!startControllers()) return false;
  SDL_VirtualJoystickDesc desc;
  // SDL reads the whole description, callbacks included, so every field not set below has to be
  // zero.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no mapping of SDL's own
  desc.naxes = 2;
  // Raw buttons 0 to 11, which setVirtualRawInput calls "b0" to "b11".
  desc.nbuttons = 12;
  desc.nhats = 1;
  desc.vendor_id = 0x1209;  // an id of no known pad
  desc.product_id = 0x0b17;
  desc.name = "Aerobolt unknown pad";
  virtualUnknownJoystick_ = attachVirtualJoystick(desc, "Virtual unknown pad", virtualUnknown_);
  return virtualUnknownJoystick_ != nullptr;
}

// Takes names in the style of SDL's mappings: "b3" is button 3, "h0.4" is hat 0 pushed down. Other
// names, and calls without the unknown pad, answer false.
bool SdlPlatform::setVirtualRawInput(const std::string& source, bool down) {
  if (!virtualUnknownJoystick_ || source.size() < 2) return false;
  const std::string rest = source.substr(1);
  if (source[0] == 'b' && rest.find_first_not_of("0123456789") == std::string::npos)
    return SDL_JoystickSetVirtualButton(virtualUnknownJoystick_, std::stoi(rest), down ? SDL_PRESSED : SDL_RELEASED) == 0;
  // SDL's hat values are 1 up, 2 right, 4 down and 8 left. Diagonals are not accepted, and a
  // release centres the hat whichever direction is named.
  if (source.rfind("h0.", 0) == 0 && (source == "h0.1" || source == "h0.2" || source == "h0.4" || source == "h0.8"))
    return SDL_JoystickSetVirtualHat(virtualUnknownJoystick_, 0,
                                     down ? static_cast<Uint8>(std::stoi(source.substr(3))) : SDL_HAT_CENTERED) == 0;
  return false;
}

// The answer is a text; this one is given when the platform has no object for unmapped pads.
std::string SdlPlatform::mapUnmappedPad(const std::vector<std::pair<std::string, std::string>>& elements) {
  if (!unmapped_) return "no controller waits for a mapping";
  return unmapped_->map(elements);
}

bool SdlPlatform::attachVirtualController() {
  if (virtualJoystick_) return true;
  if (!startControllers()) return false;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With SDL's full count of axes and buttons, setVirtualButton and setVirtualStick can pass SDL's
  // controller numbers straight on as the joystick's own.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Aerobolt virtual controller";
  virtualJoystick_ = attachVirtualJoystick(desc, "Virtual controller", virtualController_);
  return virtualJoystick_ != nullptr;
}

// Takes away both virtual pads and answers true when at least one was attached. Each joystick is
// closed before its device is detached, and its pointer is cleared so a second call finds nothing
// to do.
bool SdlPlatform::detachVirtualController() {
  if (virtualUnknownJoystick_) {
    SDL_JoystickClose(virtualUnknownJoystick_);
    virtualUnknownJoystick_ = nullptr;
    SDL_JoystickDetachVirtual(virtualUnknown_);
    virtualUnknown_ = -1;
    if (!virtualJoystick_) return true;
  }
  if (!virtualJoystick_) return false;
  SDL_JoystickClose(virtualJoystick_);
  virtualJoystick_ = nullptr;
  SDL_JoystickDetachVirtual(virtualController_);
  virtualController_ = -1;
  return true;
}

// Goes from the game's key name to SDL's button name and then to its number; false when the name
// has no SDL button or no pad is attached.
bool SdlPlatform::setVirtualButton(const std::string& gameKeyName, bool down) {
  if (!virtualJoystick_) return false;
  const std::optional<std::string> sdlName = sdlButtonName(gameKeyName);
  if (!sdlName) return false;
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(sdlName->c_str());
  return SDL_JoystickSetVirtualButton(virtualJoystick_, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SdlPlatform::setVirtualStick(float x, float y) {
  if (!virtualJoystick_) return false;
  // Clamped so the product fits in 16 bits. A lean of 0.5 becomes 16383, just under half, so
  // SdlInput does not count it as a press.
  const auto axis = [](float v) { return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
  return SDL_JoystickSetVirtualAxis(virtualJoystick_, SDL_CONTROLLER_AXIS_LEFTX, axis(x)) == 0 &&
         SDL_JoystickSetVirtualAxis(virtualJoystick_, SDL_CONTROLLER_AXIS_LEFTY, axis(y)) == 0;
}

void SdlPlatform::queue(Event::Kind kind) {
  Event e;
  e.kind = kind;
  queue_.push_back(e);
}

// The answer changes once create has made the queue, so do not keep the reference from before
// that.
Notifications& SdlPlatform::notifications() {
  if (notifications_) return *notifications_;
  return loggedNotifications_;
}

// Hands out one event per call and false when none is left, so the caller loops until false. The
// store, cloud and notification deliveries run on every call, not once a frame.
bool SdlPlatform::pollEvent(Event& event) {
  // Headless runs see only the events pushed to them, and a request to stop (SIGINT or SIGTERM,
  // which SDL turns into a quit event).
  // Store answers come on the main thread, between frames, like every other event.
  purchaseStore_->deliverDue();
  SDL_Event e;
  if (cloud_->enabled()) cloud_->deliverChanges();
  if (window_) {
    // The loop below stops as soon as an SDL event has put something in queue_; the rest wait in
    // SDL's own queue for later calls, which keeps the order.
    notifications_->deliverDue();
    while (queue_.empty() && SDL_PollEvent(&e)) translate(e);
  } else if (queue_.empty()) {
    // SDL_PeepEvents does not gather new events itself, unlike SDL_PollEvent.
    SDL_PumpEvents();
    // Takes out just the audio device events by their type range. They change the audio and queue
    // nothing for the game.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0)
      audioDeviceEvent(e.adevice);
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) queue(Event::Kind::Quit);
    // The virtual pads' events are the only ones of the machine a headless run takes.
    while ((virtualJoystick_ || virtualUnknownJoystick_) && queue_.empty() &&
           SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0) {
      // SDL numbers the raw joystick events below the controller ones, so one comparison sends
      // each to its translator. The scales are 1 because there is no window whose units could
      // differ from pixels.
      if (e.type < SDL_CONTROLLERAXISMOTION) unmapped_->translate(e, queue_);
      else input_->translate(e, renderer_->area(), 1.0f, 1.0f, screenWidth(), screenHeight(), queue_);
    }
  }
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

// Used for windowed runs, as it asks window_ for its size. Cases that return are finished here;
// the others go on to input_ with the current scale.
void SdlPlatform::translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      queue(Event::Kind::Quit);
      return;
    case SDL_WINDOWEVENT:
      windowEvent(e.window);
      return;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      audioDeviceEvent(e.adevice);
      return;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYHATMOTION:
      unmapped_->translate(e, queue_);
      return;
    case SDL_KEYDOWN:
      // Fullscreen keys are the platform's own; the game still sees the key.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)))
        toggleFullscreen();
      break;
    default:
      break;
  }
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  // The renderer's output size would be its frame texture's, which it keeps as target.
  SDL_GetWindowSizeInPixels(window_, &outputWidth, &outputHeight);
  // Mouse positions come in window units: 800 units over 1600 pixels give a scale of 2, and a
  // click at 100 lands on pixel 200.
  const float scaleX = windowWidth > 0 ? static_cast<float>(outputWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float scaleY = windowHeight > 0 ? static_cast<float>(outputHeight) / static_cast<float>(windowHeight) : 1.0f;
  input_->translate(e, renderer_->area(), scaleX, scaleY, outputWidth, outputHeight, queue_);
}

void SdlPlatform::windowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int width = 0, height = 0;
      // Not SDL_GetRendererOutputSize: between frames it answers the size of the frame texture
      // the renderer draws into, so a resize would never be seen.
      SDL_GetWindowSizeInPixels(window_, &width, &height);
      // The game hears of a resize only when the renderer reports a change.
      if (renderer_->outputResized(width, height)) queue(Event::Kind::Resized);
      noteWindowPlacement();
      return;
    }
    case SDL_WINDOWEVENT_MOVED:
      noteWindowPlacement();
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      // Minimising also takes the focus: the game hears of it once.
      if (focused_) queue(Event::Kind::FocusLost);
      // Kept after the test above, so the second of two events for one loss finds it false and
      // queues nothing.
      focused_ = false;
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      // Coming back may also bring two events, restored and focus gained; only the first is passed
      // on.
      if (!focused_) queue(Event::Kind::FocusGained);
      focused_ = true;
      return;
    default:
      return;
  }
}

void SdlPlatform::audioDeviceEvent(const SDL_AudioDeviceEvent& e) {
  if (e.iscapture || !audio_) return;
  // For a removal which is the device's id, but for an addition it is only an index, so it is
  // passed on here alone.
  if (e.type == SDL_AUDIODEVICEREMOVED) audio_->deviceRemoved(e.which);
  else audio_->deviceAdded();
}

// Worked out at the first call and kept in buildIdentity_, which is never empty afterwards because
// the version and a dash are always in it.
const std::string& SdlPlatform::buildIdentity() const {
  if (buildIdentity_.empty()) {
    // The linker's digest of the program when it wrote one (the first 16 hex digits, the same
    // form as below): nothing to read.
    if (const std::optional<std::string> id = programBuildId(); id && id->size() >= 16) {
      buildIdentity_ = bundleVersion_ + "-" + id->substr(0, 16);
      return buildIdentity_;
    }
    // Else FNV-1a over the program's bytes, eight at a time: a few milliseconds for a release
    // build, once (a build with debug information is far larger).
    std::uint64_t h = 1469598103934665603ull;
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::vector<char> chunk(1 << 20);
    while (in) {
      // The last read comes up short and ends the loop, but gcount still tells how many bytes
      // arrived, so the tail is hashed too.
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      const std::size_t n = static_cast<std::size_t>(in.gcount());
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        // Copied because a pointer into the bytes need not be read as a 64-bit number directly.
        // The value follows the machine's byte order.
        std::memcpy(&word, chunk.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
      }
      // The chunk's size is a multiple of 8, so a full chunk leaves nothing over. A last piece of
      // 20 bytes gives two words and four single bytes.
      for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(chunk[i])) * 1099511628211ull;
    }
    // 16 hex digits and the closing zero; short values are padded with zeros to the same length.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(h));
    buildIdentity_ = bundleVersion_ + "-" + digest;
  }
  return buildIdentity_;
}

// Uses SDL's desktop fullscreen, which keeps the display's mode. On failure the window stays as it
// is and the error is logged.
void SdlPlatform::toggleFullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log("Cannot toggle fullscreen", SDL_GetError());
}

void SdlPlatform::resizeWindow(int width, int height) {
  if (!window_) return;
  // Leaves fullscreen first, so the new size is the one that shows.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, width, height);
}

std::optional<GlyphAtlas> SdlPlatform::rasteriseFont(const std::string& pattern, int pixelSize,
                                                     const std::u32string& glyphs) {
  return fonts_.rasterise(pattern, pixelSize, glyphs);
}

// With a window this waits until the player closes the box, so the game stands still meanwhile.
void SdlPlatform::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  log("Alert", title, message, button);
  if (!window_) return;
  // Return and Escape both press the only button.
  const SDL_MessageBoxButtonData close{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                       0, button.c_str()};
  // Kept in a variable because the box data below holds only a pointer to its text.
  const std::string lines = wrapped(message, kAlertLineLength);
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window_, title.c_str(), lines.c_str(), 1, &close, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) log("Cannot show the alert", SDL_GetError());
}

void SdlPlatform::showDialog(const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons, std::function<void(int answer)> callback) {
  // The question is recorded before the box opens, so the answer at the end has one to belong to.
  // The callback moves in with it and is run from deliverCallbacks, not from here.
  dialogs_.ask({title, message, buttons, std::move(callback)});
  // A headless run, or a dialog without buttons, shows nothing and gives no answer here.
  if (!window_ || buttons.empty()) return;
  // SDL lists the buttons as given; Escape chooses the last, which the game keeps for "later".
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Uint32 flags = i + 1 == buttons.size() ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
    // The button's id is its index, so the box's result can be used as the answer directly.
    data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
  }
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window_, title.c_str(), message.c_str(),
                               static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    log("Cannot show the dialog", SDL_GetError());
    // A box that could not be shown counts as closed without a button: with two buttons the answer
    // is 1.
    chosen = -1;
  }
  // Closed without a button (the window manager's close): the last button, as Escape.
  dialogs_.answer(chosen >= 0 ? chosen : static_cast<int>(buttons.size()) - 1);
}

void SdlPlatform::requestReview(const std::string& reviewPage) {
  log("Review request", reviewPage);
  // Answer 0 is "Rate". The page is copied into the callback, since that may run after this call
  // has returned.
  showDialog("Rate Aerobolt", "Would you rate Aerobolt in its store?", {"Rate", "Not now"},
             [this, reviewPage](int answer) {
               if (answer == 0 && !reviewPage.empty()) openUrl(reviewPage);
             });
}

// The caller chooses when callbacks run, so game code is not entered from the middle of a request
// or a dialog.
void SdlPlatform::deliverCallbacks() {
  web_.deliver();
  dialogs_.deliver();
}

bool SdlPlatform::openUrl(const std::string& url) {
  log("Open URL", url);
  // Headless runs report success without opening anything, so a script carries on as if the page
  // had opened.
  if (!window_) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    log("Cannot open URL", url, SDL_GetError());
    return false;
  }
  return true;
}

void SdlPlatform::setClipboard(const std::string& text) {
  log("Clipboard", text);
  // Without a window the text goes to the log only and the machine's clipboard is left alone.
  if (window_ && SDL_SetClipboardText(text.c_str()) != 0) log("Cannot set the clipboard", SDL_GetError());
}

}  // namespace platform
