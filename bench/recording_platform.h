/*
 * Stands between the game and a real platform: calls are forwarded, and the renderer, the audio
 * and the font requests also leave notes in public lists. To capture a frame, the caller clears
 * the recorder's frame list, turns recording on, runs one frame and turns it off again. The
 * recorded calls name textures by id, and the pixel map holds the image data for those ids. The
 * wrapped platform is held by reference and must outlive the wrapper.
 */
#pragma once
// A platform that passes everything to the real one and watches what goes by: the files the
// game loads (images, font faces and sizes, sounds, music) and every drawing call of a frame,
// with the pixels of every texture, so that a bench can do the same work with SDL alone.
// With passDrawing off the frame's drawing calls are only recorded; the engine still sees
// drawing switched on, so it builds the whole frame.

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Platform.h"

namespace bench {

// One recorded call, either a clear or a batch of triangles. When clear holds a colour, the
// texture is 0 and both arrays are empty; otherwise the indices point into this call's own
// vertices.
struct DrawCall {
  platform::TextureId texture = 0;
  platform::Blend blend = platform::Blend::None;
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
  std::optional<platform::Color> clear;  // a clear instead of triangles
};

// Rows are packed without padding, four bytes a pixel, so a 3 x 2 texture takes 24 bytes and row 1
// starts at byte 12.
struct TexturePixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// The arguments of one rasteriseFont call, kept so that the same glyphs can be rendered again at
// the same size.
struct FontRequest {
  std::string pattern;
  int pixelSize = 0;
  std::u32string glyphs;
};

// Recording and forwarding are separate switches: a drawing call can be noted, passed on, both or
// neither. The real renderer gives out the texture ids, and the maps here use them as keys.
class RecordingRenderer final : public platform::Renderer {
 public:
  RecordingRenderer(platform::Renderer& real, const platform::FileSystem& files) : real_(real), files_(files) {}

  // The path is noted as the game gave it, even when loading fails or the file was loaded before,
  // so the list can hold repeats and needs hostPath before a file is opened. The image is then
  // decoded a second time for the pixel map; if that fails, the texture still works but has no
  // entry there.
  platform::TextureId loadTexture(const std::string& path, platform::TextureInfo* info) override {
    const platform::TextureId id = real_.loadTexture(path, info);
    loadedImages.push_back(path);
    if (id != 0 && keepPixels) {
      // The bench's own copy of the pixels, for the SDL floor.
      if (SDL_Surface* loaded = IMG_Load(files_.hostPath(path).c_str())) {
        // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, whatever format
        // the file decoded to.
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
          TexturePixels& p = pixels[id];
          p.width = rgba->w;
          p.height = rgba->h;
          p.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
          // Copied row by row because a surface's pitch may be larger than width x 4; one block
          // copy would then carry the padding along and shift the later rows.
          for (int row = 0; row < rgba->h; ++row)
            std::memcpy(p.rgba.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->w) * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
          SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(loaded);
      }
    }
    return id;
  }
  // While pixels are kept, rgba must point to width x height x 4 readable bytes, 16 for a 2 x 2
  // texture, because all of them are copied here.
  platform::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override {
    const platform::TextureId id = real_.createTexture(width, height, rgba);
    if (id != 0 && keepPixels)
      pixels[id] = {width, height, {rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4}};
    return id;
  }
  // The pixels go with the texture, so a call already in the frame list that names this id no
  // longer finds its image.
  void destroyTexture(platform::TextureId texture) override {
    pixels.erase(texture);
    real_.destroyTexture(texture);
  }
  void setTextureClamp(platform::TextureId texture, bool clamp) override {
    clamped[texture] = clamp;
    real_.setTextureClamp(texture, clamp);
  }
  std::size_t textureBytes() const override { return real_.textureBytes(); }
  // Noted as a call in its own right, so that a replay clears at the same point among the
  // triangles.
  void clear(platform::Color color) override {
    if (recording) frame.push_back({0, platform::Blend::None, {}, {}, color});
    if (passDrawing) real_.clear(color);
  }
  // Vertices and indices are copied, because the pointers belong to the caller, who may reuse the
  // buffers as soon as this returns. Calls are appended in drawing order, and nothing here empties
  // the list between frames.
  void drawTriangles(platform::TextureId texture, platform::Blend blend, const platform::Vertex* vertices,
                     int vertexCount, const int* indices, int indexCount) override {
    if (recording)
      frame.push_back({texture, blend, {vertices, vertices + vertexCount}, {indices, indices + indexCount}, {}});
    if (passDrawing) real_.drawTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
  }
  void present() override { real_.present(); }
  // The engine's wish is remembered apart from what the real renderer is told. With passDrawing
  // off, setDrawing(true) sends false to the real renderer while drawing() still answers true. A
  // change of passDrawing reaches the real renderer's switch only at the next call here, so set
  // passDrawing first.
  void setDrawing(bool on) override {
    drawing_ = on;
    real_.setDrawing(on && passDrawing);
  }
  bool drawing() const override { return drawing_; }
  std::optional<platform::Image> readScreen() override { return real_.readScreen(); }
  bool saveScreenshot(const std::string& path) override { return real_.saveScreenshot(path); }

  // What is watched.
  bool keepPixels = true;
  bool recording = false;
  bool passDrawing = true;
  // Grows while recording is on; the user of the recorder clears it before each frame.
  std::vector<DrawCall> frame;
  std::map<platform::TextureId, TexturePixels> pixels;
  std::map<platform::TextureId, bool> clamped;
  std::vector<std::string> loadedImages;

 private:
  platform::Renderer& real_;
  const platform::FileSystem& files_;
  bool drawing_ = true;
};

// Give this to the engine in place of the real platform. Only what passes through it is noted, so
// calls made directly on the real one leave no trace.
class RecordingPlatform final : public platform::Platform {
 public:
  // The real renderer and file system are looked up once, here, and kept as references, whereas
  // the audio wrapper asks the real platform for its mixer at each call.
  explicit RecordingPlatform(platform::Platform& real) : real_(real), renderer_(real.renderer(), real.files()) {}

  RecordingRenderer& recorder() { return renderer_; }
  std::vector<FontRequest> fonts;
  std::vector<std::string> samples;
  std::vector<std::string> music;

  platform::Renderer& renderer() override { return renderer_; }
  platform::Audio& audio() override { return audio_; }
  const platform::FileSystem& files() const override { return real_.files(); }
  platform::KeyValueStore& localStore() override { return real_.localStore(); }
  platform::GameService& gameService() override { return real_.gameService(); }
  platform::Store& store() override { return real_.store(); }
  platform::Folder& replayFolder() override { return real_.replayFolder(); }
  platform::Analytics& analytics() override { return real_.analytics(); }
  platform::Notifications& notifications() override { return real_.notifications(); }
  platform::CloudStore& cloud() override { return real_.cloud(); }
  bool pollEvent(platform::Event& event) override { return real_.pollEvent(event); }
  void pushEvent(const platform::Event& event) override { real_.pushEvent(event); }
  int screenWidth() const override { return real_.screenWidth(); }
  int screenHeight() const override { return real_.screenHeight(); }
  float touchToScreenScale() const override { return real_.touchToScreenScale(); }
  void toggleFullscreen() override { real_.toggleFullscreen(); }
  void resizeWindow(int width, int height) override { real_.resizeWindow(width, height); }
  float pixelDensity() const override { return real_.pixelDensity(); }
  std::optional<std::string> saveScreenshotToPictures() override { return real_.saveScreenshotToPictures(); }
  platform::Timestamp timestamp() const override { return real_.timestamp(); }
  platform::Timestamp wallTimestamp() const override { return real_.wallTimestamp(); }
  double secondsSince2000() const override { return real_.secondsSince2000(); }
  // Noted before the real call, so a request that yields no atlas is listed too, and asking twice
  // for one font gives two entries.
  std::optional<platform::GlyphAtlas> rasteriseFont(const std::string& pattern, int pixelSize,
                                                    const std::u32string& glyphs) override {
    fonts.push_back({pattern, pixelSize, glyphs});
    return real_.rasteriseFont(pattern, pixelSize, glyphs);
  }
  using platform::Platform::showAlert;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override {
    real_.showAlert(title, message, button);
  }
  // The callback is moved on to the real platform; nothing of it stays here.
  void showDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int)> callback) override {
    real_.showDialog(title, message, buttons, std::move(callback));
  }
  std::optional<PendingDialog> pendingDialog() const override { return real_.pendingDialog(); }
  bool answerDialog(int button) override { return real_.answerDialog(button); }
  void requestReview(const std::string& reviewPage) override { real_.requestReview(reviewPage); }
  platform::WebRequests& web() override { return real_.web(); }
  void deliverCallbacks() override { real_.deliverCallbacks(); }
  bool openUrl(const std::string& url) override { return real_.openUrl(url); }
  void setClipboard(const std::string& text) override { real_.setClipboard(text); }
  bool headless() const override { return real_.headless(); }
  bool steppedClock() const override { return real_.steppedClock(); }
  const std::string& deviceKind() const override { return real_.deviceKind(); }
  bool hasKeyboard() const override { return real_.hasKeyboard(); }
  int processorCount() const override { return real_.processorCount(); }
  const std::string& bundleVersion() const override { return real_.bundleVersion(); }
  const std::string& buildIdentity() const override { return real_.buildIdentity(); }
  std::uint64_t seed() const override { return real_.seed(); }

 private:
  // The mixer, noting the files it is asked for.
  class Audio final : public platform::Audio {
   public:
    // Only the reference is stored, so it does no harm that the owner is still being constructed
    // at this point.
    explicit Audio(RecordingPlatform& owner) : owner_(owner) {}
    platform::SampleId loadSample(const std::string& path) override {
      owner_.samples.push_back(path);
      return real().loadSample(path);
    }
    platform::ChannelId play(platform::SampleId sample, float volume, bool loop) override {
      return real().play(sample, volume, loop);
    }
    void setChannelVolume(platform::ChannelId channel, float volume) override { real().setChannelVolume(channel, volume); }
    void stop(platform::ChannelId channel) override { real().stop(channel); }
    // The const queries go through the owner directly, because real() is not const and cannot be
    // called from them.
    bool isPlaying(platform::ChannelId channel) const override { return owner_.real_.audio().isPlaying(channel); }
    void setEffectVolume(float volume) override { real().setEffectVolume(volume); }
    float effectVolume() const override { return owner_.real_.audio().effectVolume(); }
    // Each call adds an entry, so a track started twice is listed twice.
    bool playMusic(const std::string& path, bool loop) override {
      owner_.music.push_back(path);
      return real().playMusic(path, loop);
    }
    void stopMusic() override { real().stopMusic(); }
    void setMusicVolume(float volume) override { real().setMusicVolume(volume); }
    float musicVolume() const override { return owner_.real_.audio().musicVolume(); }
    platform::MixReport mixReport() override { return real().mixReport(); }

   private:
    platform::Audio& real() { return owner_.real_.audio(); }
    RecordingPlatform& owner_;
  };

  platform::Platform& real_;
  RecordingRenderer renderer_;
  // Declared last, after the real platform's reference that its calls go through.
  Audio audio_{*this};
};

}  // namespace bench
