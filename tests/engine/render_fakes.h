/*
 * Implements the platform interfaces in memory, so drawing, GUI and sound code runs without a
 * window, disk or speaker. Code under test calls through the platform:: interfaces; a test sets
 * public fields beforehand to choose inputs or failures, and reads public containers afterwards to
 * see what was asked for. The Platform fake owns one of each part and hands out references to
 * them. Input events wait in a list until polled, and dialogs wait in a queue until a test answers
 * them and deliverCallbacks() runs.
 */
#pragma once
// Recording stand-ins for the platform's renderer, files and mixer, for the drawing, GUI and
// sound tests.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/DialogQueue.h"
#include "platform/Platform.h"

namespace fakes {

// One drawTriangles() call with its own copy of the geometry, so a test can look at it after the
// caller has reused its buffers.
struct DrawCall {
  platform::TextureId texture = 0;
  platform::Blend blend = platform::Blend::None;
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
};

class Renderer : public platform::Renderer {
 public:
  // The attempt is counted before the failure check, so loads also shows retries of a failing
  // path. A picture that loads is 64 x 32 whatever its path, which makes 8192 bytes.
  platform::TextureId loadTexture(const std::string& path, platform::TextureInfo* info) override {
    ++loads[path];
    if (failing.count(path)) return 0;
    // The info pointer may be null, and it is left untouched when the load fails.
    if (info) *info = {64, 32};
    return addTexture(64 * 32 * 4);
  }
  // The pixels are ignored; just the size counts, at four bytes a pixel, so 4 x 4 gives 64 bytes.
  // Casting before multiplying keeps the product out of int range limits.
  platform::TextureId createTexture(int width, int height, const std::uint8_t*) override {
    return addTexture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  }
  // Removing the entry is what lowers textureBytes(). An id that is not in the map changes
  // nothing.
  void destroyTexture(platform::TextureId texture) override { bytes.erase(texture); }
  void setTextureClamp(platform::TextureId, bool) override {}
  std::size_t textureBytes() const override {
    std::size_t total = 0;
    for (const auto& [id, b] : bytes) total += b;
    return total;
  }
  void clear(platform::Color) override {}
  // Calls are kept in the order they arrive, so a test can read draw order from the list.
  // Recording goes on even while drawingOn is false.
  void drawTriangles(platform::TextureId texture, platform::Blend blend, const platform::Vertex* vertices,
                     int vertexCount, const int* indices, int indexCount) override {
    calls.push_back({texture, blend, {vertices, vertices + vertexCount}, {indices, indices + indexCount}});
  }
  void present() override {}
  void setDrawing(bool on) override { drawingOn = on; }
  bool drawing() const override { return drawingOn; }
  std::optional<platform::Image> readScreen() override { return std::nullopt; }
  bool saveScreenshot(const std::string&) override { return false; }

  // Reading with loads[path] adds a zero entry for a path never asked for, so check loads.size()
  // before looking up single paths.
  std::map<std::string, int> loads;
  std::set<std::string> failing;
  std::map<platform::TextureId, std::size_t> bytes;
  std::vector<DrawCall> calls;
  bool drawingOn = true;

 private:
  platform::TextureId addTexture(std::size_t size) {
    // Incrementing first makes the first id 1, which leaves 0 to mean a failed load. Ids are not
    // reused after destroyTexture().
    bytes[++next_] = size;
    return next_;
  }
  platform::TextureId next_ = 0;
};

class Files : public platform::FileSystem {
 public:
  // Paths must match the key exactly. A file with empty contents still comes back as a string;
  // nullopt means the path is absent.
  std::optional<std::string> readFile(const std::string& path) const override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool exists(const std::string& path) const override { return files.count(path) != 0; }
  std::string hostPath(const std::string& path) const override { return "/data/" + path; }
  std::map<std::string, std::string> files;
};

}  // namespace fakes

namespace fakes {

// A platform of the fakes above, with silent audio and a font rasteriser that makes every
// glyph a 10-pixel-wide cell of a 20-pixel line.
class Audio : public platform::Audio {
 public:
  platform::SampleId loadSample(const std::string&) override { return 0; }
  // No channel is ever started: the answer is -1 and isPlaying() stays false.
  platform::ChannelId play(platform::SampleId, float, bool) override { return -1; }
  void setChannelVolume(platform::ChannelId, float) override {}
  void stop(platform::ChannelId) override {}
  bool isPlaying(platform::ChannelId) const override { return false; }
  void setEffectVolume(float) override {}
  // Volumes that are set are dropped, so this reads 1 even after setEffectVolume(0.5).
  float effectVolume() const override { return 1.0f; }
  bool playMusic(const std::string&, bool) override { return false; }
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  float musicVolume() const override { return 1.0f; }
};

// A local store in memory: what is set reads back; commits always succeed.
class Store : public platform::KeyValueStore {
 public:
  // A value can be read as soon as it is set, without a commit. The explicit optional type is
  // needed because nullopt and a string have no common type for the conditional.
  std::optional<std::string> get(const std::string& key) const override {
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void set(const std::string& key, const std::string& value) override { values[key] = value; }
  bool commit() override { return true; }
  std::map<std::string, std::string> values;
};

// An empty folder that refuses writes, so callers take their path for a failed save or a missing
// file.
class Folder : public platform::Folder {
 public:
  std::vector<std::string> names() const override { return {}; }
  std::optional<std::string> read(const std::string&) const override { return std::nullopt; }
  bool write(const std::string&, const std::string&, platform::WriteSafety) override { return false; }
  bool remove(const std::string&) override { return false; }
  std::string hostPath(const std::string&) const override { return {}; }
};

class GameService : public platform::GameService {
 public:
  void describeAchievement(const std::string&, const std::string&) override {}
  std::optional<std::string> updateAchievement(const std::string&, double, bool) override { return std::nullopt; }
  void synchronize() override {}
  void submitScore(const std::string&, double, const platform::ScoreDetails&) override {}
  platform::Board board(const std::string&, int) const override { return {}; }
};

// Web requests kept as sent, never answered.
class Web : public platform::WebRequests {
 public:
  // Just the URL is kept. The callback is dropped here, so it can never run, and deliver() has
  // nothing to do.
  void send(const platform::WebRequest& request, platform::WebCallback) override { sent.push_back(request.url); }
  void deliver() override {}
  // Counts what was ever sent, since nothing here takes a request off the list.
  std::size_t pending() const override { return sent.size(); }
  std::vector<std::string> sent;
};

// Notifications as scheduled, nothing shown.
class Notifications : public platform::Notifications {
 public:
  struct Scheduled {
    std::string text, action, sound;
    double seconds = 0.0;
  };
  void schedule(const std::string& text, const std::string& action, const std::string& sound,
                double seconds) override {
    // The order must match the fields of Scheduled: three of them are strings, so a swap would
    // still compile.
    scheduled.push_back({text, action, sound, seconds});
  }
  std::vector<Scheduled> scheduled;
};

class Platform : public platform::Platform {
 public:
  platform::Renderer& renderer() override { return renderer_; }
  platform::Audio& audio() override { return audio_; }
  const platform::FileSystem& files() const override { return files_; }
  platform::KeyValueStore& localStore() override { return store_; }
  platform::GameService& gameService() override { return gameService_; }
  // This is the NoStore member, not the key-value Store above, which is reached through
  // localStore().
  platform::Store& store() override { return purchaseStore_; }
  platform::Analytics& analytics() override { return analytics_; }
  platform::Notifications& notifications() override { return notifications_; }
  platform::CloudStore& cloud() override { return cloud_; }
  // Events come out oldest first, one per call. With none waiting, the caller's event is left as
  // it was.
  bool pollEvent(platform::Event& event) override {
    if (events.empty()) return false;
    event = events.front();
    events.erase(events.begin());
    return true;
  }
  void pushEvent(const platform::Event& event) override { events.push_back(event); }
  int screenWidth() const override { return width; }
  int screenHeight() const override { return height; }
  void toggleFullscreen() override {}
  // The new size is visible through screenWidth() and screenHeight() at once, before the Resized
  // event is polled. The event gets just its kind here, so a handler has to ask for the size.
  void resizeWindow(int w, int h) override {
    width = w;
    height = h;
    platform::Event resized;
    resized.kind = platform::Event::Kind::Resized;
    events.push_back(resized);
  }
  float pixelDensity() const override { return density; }
  std::optional<std::string> saveScreenshotToPictures() override {
    // Counted before the failure check, so failed attempts show too.
    ++screenshots;
    if (screenshotFails) return std::nullopt;
    return "pictures/shot.png";
  }
  // Time stands still: the clocks here return the same value on each call, so tests must pass
  // elapsed time in themselves.
  platform::Timestamp timestamp() const override { return {}; }
  platform::Timestamp wallTimestamp() const override { return {}; }
  double secondsSince2000() const override { return 0.0; }
  std::optional<platform::GlyphAtlas> rasteriseFont(const std::string& pattern, int pixelSize,
                                                    const std::u32string& glyphs) override {
    // Requests are recorded before the size check, so a rejected size also appears in the lists.
    patterns.push_back(pattern);
    pixelSizes.push_back(pixelSize);
    if (pixelSize <= 0) return std::nullopt;
    platform::GlyphAtlas atlas;
    atlas.width = 10 * static_cast<int>(glyphs.size());
    atlas.height = 20;
    atlas.lineHeight = 20;
    atlas.rgba.assign(static_cast<std::size_t>(atlas.width) * 20 * 4, 255);
    // Cells lie side by side in one row: glyph 2 starts at x = 20, and three glyphs make a 30 x 20
    // atlas. The requested pixel size does not change the cells.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
      atlas.glyphs.push_back({glyphs[i], static_cast<int>(i) * 10, 0, 10, 20, 10});
    return atlas;
  }
  using platform::Platform::showAlert;
  // An override hides the base's other overloads of the same name; the using declaration above
  // keeps them callable.
  void showAlert(const std::string&, const std::string&, const std::string&) override {}
  // The callback is handed to the queue rather than run here. A test chooses a button with
  // answerDialog() and then calls deliverCallbacks().
  void showDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int)> callback) override {
    dialogs_.ask({title, message, buttons, std::move(callback)});
  }
  std::optional<PendingDialog> pendingDialog() const override { return dialogs_.pending(); }
  bool answerDialog(int button) override { return dialogs_.answer(button); }
  void requestReview(const std::string&) override {}
  platform::WebRequests& web() override { return web_; }
  void deliverCallbacks() override { dialogs_.deliver(); }
  bool openUrl(const std::string&) override { return false; }
  void setClipboard(const std::string&) override {}
  bool headless() const override { return true; }
  bool steppedClock() const override { return true; }
  // The same string also serves as bundle version and build identity.
  const std::string& deviceKind() const override { return kind_; }
  bool hasKeyboard() const override { return false; }
  int processorCount() const override { return 1; }
  const std::string& bundleVersion() const override { return kind_; }
  const std::string& buildIdentity() const override { return kind_; }
  platform::Folder& replayFolder() override { return replays_; }
  // A constant seed, so runs that draw their randomness from it repeat.
  std::uint64_t seed() const override { return 1; }

  // These return the fake types, giving tests the recorded members that the platform interfaces do
  // not have.
  Renderer& fakeRenderer() { return renderer_; }
  Notifications& fakeNotifications() { return notifications_; }
  Files& fakeFiles() { return files_; }
  // Writing these directly changes the reported size without queueing a Resized event, unlike
  // resizeWindow().
  int width = 640, height = 1136;
  float density = 1.0f;
  int screenshots = 0;
  bool screenshotFails = false;
  std::vector<platform::Event> events;
  std::vector<std::string> patterns;
  std::vector<int> pixelSizes;

 private:
  Renderer renderer_;
  Audio audio_;
  Files files_;
  Store store_;
  Folder replays_;
  GameService gameService_;
  platform::NoStore purchaseStore_;
  platform::NoAnalytics analytics_;
  Notifications notifications_;
  Web web_;
  platform::DialogQueue dialogs_;
  platform::NoCloud cloud_;
  std::string kind_ = "iPad";
};

}  // namespace fakes
