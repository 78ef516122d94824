#pragma once
// The platform interface: everything the engine needs from the machine, behind one small class.
// Two backends implement it: a desktop window (SDL2) and a headless one (SDL's offscreen video
// driver, software renderer and dummy audio driver) for scripted runs and tests.
// Everything here is called on the main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CloudStore.h"
#include "platform/GameService.h"
#include "platform/Notifications.h"
#include "platform/Analytics.h"
#include "platform/Store.h"
#include "platform/WebRequests.h"

namespace platform {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// A vertex in screen pixels (origin at the top-left of the game's screen area), with a colour
// that modulates the texture and texture coordinates in 0..1.
struct Vertex {
  float x = 0.0f, y = 0.0f;
  Color color;
  float u = 0.0f, v = 0.0f;
};

enum class Blend { None, Alpha, Add, Modulate };

using TextureId = std::uint32_t;  // 0 is "no texture": geometry is then drawn in its plain colour
using SampleId = std::uint32_t;   // 0 is "no sample"
using ChannelId = std::int32_t;   // -1 is "not playing"

struct TextureInfo {
  int width = 0;
  int height = 0;
};

// One glyph of a rasterised font, in atlas pixels.
struct Glyph {
  char32_t codepoint = 0;
  int x = 0, y = 0, width = 0, height = 0;  // cell in the atlas (full line height)
  int advance = 0;                          // pen advance in pixels
};

struct GlyphAtlas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // white glyphs, coverage in alpha
  std::vector<Glyph> glyphs;       // in the order of the requested glyph set
  int lineHeight = 0;
  int ascent = 0;
};

enum class TouchPhase { Began, Moved, Ended };

struct Event {
  enum class Kind {
    Quit,
    Touch,              // touchId, phase, x, y (screen pixels)
    KeyDown,            // name
    KeyUp,              // name
    ControllerAdded,    // touchId holds the controller's instance id
    ControllerRemoved,  // likewise
    FocusLost,
    FocusGained,
    Resized,            // the screen area changed size
    System,             // name: a platform system event raised by hand (scripts, tools)
    RawPadPress,        // name: an input of a joystick no mapping knows ("b3", "h0.1")
  };
  Kind kind = Kind::Quit;
  int touchId = 0;
  TouchPhase phase = TouchPhase::Began;
  float x = 0.0f, y = 0.0f;
  std::string name;
};

// A platform timestamp: whole seconds and the nanoseconds after them (0..999999999) of one of
// the platform's clocks (below). The game stores wall-clock ones as the list of the two numbers.
struct Timestamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
};

// A picture of straight RGBA pixels, rows from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Drawing of one frame. Coordinates are pixels of the game's screen area.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Loads an image from the virtual file system. Returns 0 (and logs) when it cannot be read.
  // With drawing off a PNG's size is read from its header and its pixels are decoded when the
  // texture is first drawn; pixels that cannot be decoded then are logged and draw nothing.
  virtual TextureId loadTexture(const std::string& path, TextureInfo* info) = 0;
  // Makes a texture from straight RGBA pixels, row by row from the top.
  virtual TextureId createTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void destroyTexture(TextureId texture) = 0;
  // Clamped textures stop at their edges; unclamped ones repeat (the renderer splits quads).
  virtual void setTextureClamp(TextureId texture, bool clamp) = 0;
  // Bytes of texture memory held, for memory reports.
  virtual std::size_t textureBytes() const = 0;
  virtual void clear(Color color) = 0;
  // Draws indexed triangles. texture 0 draws plain colour.
  virtual void drawTriangles(TextureId texture, Blend blend, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
  virtual void present() = 0;
  // With drawing off, clear, drawTriangles and present leave the pixels alone (the clock still
  // moves on at present): long scripted runs and tests that look at no picture skip the cost of
  // rasterising. Screenshots then show the last frame drawn.
  virtual void setDrawing(bool on) = 0;
  // Whether frames are drawn (above): with drawing off, callers skip building what would be drawn.
  virtual bool drawing() const = 0;
  // What the last presented frame showed, opaque; none when it cannot be read.
  virtual std::optional<Image> readScreen() = 0;
  // Writes what the last presented frame showed as a PNG. False on failure.
  virtual bool saveScreenshot(const std::string& path) = 0;
};

// What the master output has mixed so far. Counts are of samples (every channel of a frame);
// 1 is full scale.
struct MixReport {
  std::uint64_t frames = 0;             // frames mixed
  std::uint64_t overBeforeLimiter = 0;  // samples at or beyond full scale as mixed: they would have clipped
  std::uint64_t limited = 0;            // samples the limiter turned down
  std::uint64_t clipped = 0;            // samples at or beyond full scale in the output
  float peakBeforeLimiter = 0.0f;
  float peak = 0.0f;
};

// Sound effects and music, through SDL2_mixer.
class Audio {
 public:
  virtual ~Audio() = default;
  // Loads a sample from the virtual file system; the extension may be left off (the platform
  // tries its own formats). 0 when it cannot be read. Loading the same path again is cheap.
  virtual SampleId loadSample(const std::string& path) = 0;
  // Volume 0..1 (times the effect volume). Returns the channel, or -1.
  virtual ChannelId play(SampleId sample, float volume, bool loop) = 0;
  virtual void setChannelVolume(ChannelId channel, float volume) = 0;
  virtual void stop(ChannelId channel) = 0;
  virtual bool isPlaying(ChannelId channel) const = 0;
  virtual void setEffectVolume(float volume) = 0;
  virtual float effectVolume() const = 0;
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual float musicVolume() const = 0;
  // The master output so far; an audio backend that mixes nothing reports nothing.
  virtual MixReport mixReport() { return {}; }
};

// Read-only files below the data directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Reads a whole file. Paths are relative to the data directory; any path that would leave it
  // (absolute, or with a ".." component) is refused.
  virtual std::optional<std::string> readFile(const std::string& path) const = 0;
  virtual bool exists(const std::string& path) const = 0;
  // The host path of a data file, for libraries that open files themselves; empty if refused.
  virtual std::string hostPath(const std::string& path) const = 0;
};

// A key-value store whose values survive the process. Writes are crash safe.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> get(const std::string& key) const = 0;
  virtual void set(const std::string& key, const std::string& value) = 0;
  // Makes every set since the last commit durable. False (and logged) on failure.
  virtual bool commit() = 0;
  // The value the key held before its last committed write, when the store keeps one.
  virtual std::optional<std::string> previous(const std::string& /*key*/) const { return std::nullopt; }
  // Moves the key's stored value aside, kept under a name made with label, where no key reads
  // it; the key then holds nothing (until set). False when it cannot.
  virtual bool setAside(const std::string& /*key*/, const std::string& /*label*/) { return false; }
  // Why the store cannot keep anything (its directory missing, not a directory, read-only), or
  // nothing when it can.
  virtual std::optional<std::string> problem() const { return std::nullopt; }
};

// A folder of files the game writes, lists and removes itself, inside the save directory. Names
// are made of A-Z, a-z, 0-9, '_', '.' and '-'; others are refused.
// How a folder's write waits for the disk.
enum class WriteSafety {
  durable,  // on the disk when the write returns: after any crash, the old file or the new one
  losable,  // not waited for: a crash of the machine may lose the new file or leave it empty
};

class Folder {
 public:
  virtual ~Folder() = default;
  // The files there, sorted by name.
  virtual std::vector<std::string> names() const = 0;
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Readers see the old file or the new one, never a piece; how it outlives a crash is safety's.
  // False (and logged) on failure.
  virtual bool write(const std::string& name, const std::string& text, WriteSafety safety) = 0;
  virtual bool remove(const std::string& name) = 0;
  // Where the file lies on the machine, for the player to find; empty when refused.
  virtual std::string hostPath(const std::string& name) const = 0;
};

struct Config {
  bool headless = false;
  bool steppedClock = false;  // each frame exactly 1/60 s, also in a window (always headless)
  std::string dataDir;        // empty: found from the binary's location
  std::string saveDir;        // empty: the user's data directory
  std::string deviceKind = "iPad";
  std::string logFile;        // empty: no log file
  int windowWidth = 0;        // 0: portrait 3:4 fitted to the display (headless: 768x1024)
  int windowHeight = 0;
  std::uint64_t seed = 0;
  // With a stepped clock: the mixer mixes exactly up to the clock's time before the game changes
  // what plays, so the mix is what a player would hear; the run then takes real time.
  bool pacedAudio = false;
  // Paced only: the mix as heard (after the limiter) written here as a 16-bit WAV at exit.
  std::string audioRecording;
  bool keyboard = true;  // a desktop has a keyboard; tests of the phones' rules switch it off
  // The store: "sandbox" for the sandbox store, "desktop" for none; empty: the save directory's
  // settings decide ("store" in the JSON object under "settings"), else none.
  std::string store;
  // The cloud folder; none: the one the save directory's "cloudDir" file names, if any. Empty:
  // no cloud for this launch.
  std::optional<std::string> cloudDir;
  // Pixels per window unit to act on; 0: the window's own (its drawable size over its size).
  // Forcing it stands in for a hi-DPI display where the window system has none (tests, Xvfb).
  float pixelDensity = 0.0f;
  // Vsync; without it (or where the renderer cannot), frames are held to the display's rate.
  bool vsync = true;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Renderer& renderer() = 0;
  virtual Audio& audio() = 0;
  virtual const FileSystem& files() const = 0;
  virtual KeyValueStore& localStore() = 0;
  // Achievements: on the desktop a local service kept beside the saved game.
  virtual GameService& gameService() = 0;
  // In-app purchases: on the desktop a store that is not available, or the sandbox store.
  virtual Store& store() = 0;
  // The recorded runs: the folder "replays" of the save directory.
  virtual Folder& replayFolder() = 0;
  // Analytics events: on the desktop one JSON line each in a file of the save directory.
  virtual Analytics& analytics() = 0;
  // Local notifications: on the desktop shown by its notification service while the game runs,
  // headless only logged.
  virtual Notifications& notifications() = 0;
  // The cloud key-value store: on the desktop a folder the player names (--cloud-dir, or the
  // save directory's "cloudDir"); without one it is not enabled. Its change notifications are
  // delivered while events are polled.
  virtual CloudStore& cloud() = 0;

  // Next pending input or window event; false when there is none.
  virtual bool pollEvent(Event& event) = 0;
  // Queues a synthetic event (scripted input, synthetic touches); it comes out of pollEvent.
  virtual void pushEvent(const Event& event) = 0;

  // Size of the game's screen area in pixels.
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  // Touch coordinates are screen pixels here, so the scale is 1.
  virtual float touchToScreenScale() const { return 1.0f; }
  virtual void toggleFullscreen() = 0;
  // Resizes the desktop window as the player would (tests and tools; leaves fullscreen first);
  // the Resized event comes out of pollEvent when the screen area changes. Headless, whose
  // screen is fixed at start, ignores it.
  virtual void resizeWindow(int width, int height) = 0;
  // Screen pixels per window unit: 2 on a hi-DPI display, where the game then loads its 2x
  // textures and rasterises its fonts at twice the size; 1 headless unless forced (Config).
  virtual float pixelDensity() const = 0;
  // Writes what the last presented frame showed as a PNG in the pictures folder (created when
  // absent), under a name no file there has yet. The file's path, or none (logged) on failure.
  virtual std::optional<std::string> saveScreenshotToPictures() = 0;

  // Monotonic time, for lengths of time within this launch (frames, boot timing): it never
  // jumps, but it restarts with the machine, so it is never stored. Headless: advances by
  // exactly 1/60 s at each present.
  virtual Timestamp timestamp() const = 0;
  // Wall-clock time since 1970-01-01 UTC, for times the saved game keeps (lastGasChange): it
  // survives a restart of the machine but jumps when its clock is set. Headless: 2024-01-01
  // advanced like timestamp().
  virtual Timestamp wallTimestamp() const = 0;
  // Seconds from one timestamp to another of the same clock; negative when `to` is earlier.
  static double interval(const Timestamp& from, const Timestamp& to) {
    return static_cast<double>(to.seconds - from.seconds) +
           static_cast<double>(to.nanoseconds - from.nanoseconds) * 1e-9;
  }
  // Wall-clock seconds since 2000-01-01 UTC. Headless: a fixed start advanced like timestamp().
  virtual double secondsSince2000() const = 0;

  // Glyphs of a face found through fontconfig by pattern (e.g. "Comfortaa:bold"), at a pixel size.
  virtual std::optional<GlyphAtlas> rasteriseFont(const std::string& pattern, int pixelSize,
                                                  const std::u32string& glyphs) = 0;

  // An alert dialog with one button, which closes it; logged, and shown only in a window.
  virtual void showAlert(const std::string& title, const std::string& message, const std::string& button) = 0;
  void showAlert(const std::string& title, const std::string& message) { showAlert(title, message, "OK"); }
  // An alert with buttons (in their order; the answer is the index of the one chosen), answered
  // through the callback at a later callback delivery. The window shows it as a message box, which
  // holds the frame until it is answered (Escape or closing it chooses the last button); headless,
  // it waits for answerDialog. A dialog asked for while another waits comes after it.
  virtual void showDialog(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int answer)> callback) = 0;
  // Headless: the dialog waiting for its answer, if any (its title and buttons), and the answer
  // to it; false when none waits or the button does not exist.
  struct PendingDialog {
    std::string title;
    std::vector<std::string> buttons;
  };
  virtual std::optional<PendingDialog> pendingDialog() const = 0;
  virtual bool answerDialog(int button) = 0;
  // The platform's own request to review the game; on the desktop a dialog whose "Rate" opens
  // reviewPage (nothing opens when it is empty).
  virtual void requestReview(const std::string& reviewPage) = 0;
  // HTTP and HTTPS requests (libcurl); their callbacks run in deliverCallbacks.
  virtual WebRequests& web() = 0;
  // Runs the callbacks of web requests and dialogs that were answered. Once per frame, by the
  // engine, on the main thread.
  virtual void deliverCallbacks() = 0;
  virtual bool openUrl(const std::string& url) = 0;
  virtual void setClipboard(const std::string& text) = 0;

  // A game controller that the platform makes itself (SDL's virtual joystick), for scripts and
  // tests: it comes, goes and presses its buttons through the same path as a pad in the hand,
  // in a window and headless. Buttons by the game's key names ("joystick a"); the left stick's
  // position from -1 to 1 on each axis (y downward). False (logged) when it cannot.
  virtual bool attachVirtualController() { return false; }
  virtual bool detachVirtualController() { return false; }
  virtual bool setVirtualButton(const std::string& /*gameKeyName*/, bool /*down*/) { return false; }
  virtual bool setVirtualStick(float /*x*/, float /*y*/) { return false; }
  // A joystick the platform makes itself that no controller mapping knows: twelve buttons and a
  // hat. Its inputs by SDL's mapping words ("b3", "h0.1"); it goes with detachVirtualController.
  virtual bool attachVirtualUnknownPad() { return false; }
  virtual bool setVirtualRawInput(const std::string& /*source*/, bool /*down*/) { return false; }

  // A connected joystick that no controller mapping knows (SDL's database, SDL_GAMECONTROLLERCONFIG
  // or the player's own mapping file): its inputs arrive as RawPadPress events while it waits.
  struct UnmappedPad {
    std::string guid, name;
  };
  virtual std::optional<UnmappedPad> unmappedPad() const { return std::nullopt; }
  // Maps the waiting joystick with elements (SDL's button name -> the joystick's input, as
  // RawPadPress names them), keeps the mapping in the save folder's mapping file, and brings the
  // joystick in as a game controller. Empty on success, else the reason (logged).
  virtual std::string mapUnmappedPad(const std::vector<std::pair<std::string, std::string>>& /*elements*/) {
    return "no controller waits for a mapping";
  }

  virtual bool headless() const = 0;
  // Whether the clock advances exactly 1/60 s per presented frame instead of following real time.
  virtual bool steppedClock() const = 0;
  virtual const std::string& deviceKind() const = 0;
  // Whether the player has a keyboard, so that keys are worth showing on the screen's buttons.
  virtual bool hasKeyboard() const = 0;
  virtual int processorCount() const = 0;
  virtual const std::string& bundleVersion() const = 0;
  // What tells this build from every other: the bundle version and a digest of the program
  // itself. A recorded run plays back exactly only in the build that made it.
  virtual const std::string& buildIdentity() const = 0;
  virtual std::uint64_t seed() const = 0;
};

// Builds the backend the config asks for. Returns null (and logs why) when it cannot start.
std::unique_ptr<Platform> createPlatform(const Config& config);

}  // namespace platform
