#pragma once
// The renderer over an SDL_Renderer. Frames are drawn into a texture the size of the screen area
// that keeps its pixels from frame to frame (the game may draw without clearing); present copies
// the frame into the window's screen area with black bars around it, and keeps a copy of what was
// shown for screenshots.

// Internal to the platform: the engine sees only Platform.h.

#include <SDL_render.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameCap.h"
#include "platform/Platform.h"
#include "platform/ScreenArea.h"

namespace platform {

class Clock;

class SdlRenderer final : public Renderer {
 public:
  // Draws with renderer (not owned; it must outlive this) into an area of the output, whose size
  // is outputWidth x outputHeight. The clock is told of every presented frame.
  SdlRenderer(SDL_Renderer* renderer, const FileSystem& files, Clock& clock, int outputWidth, int outputHeight);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // False when the frame textures could not be made (logged).
  bool ready() const { return frame_ != nullptr && shown_ != nullptr; }
  const ScreenArea& area() const { return area_; }
  // The output changed size; true when the screen area changed (the frame is then black).
  bool outputResized(int outputWidth, int outputHeight);
  // Frames per second that present holds the window to (when vsync does not); 0: none.
  void setFrameCap(double framesPerSecond) { frameCap_.setRate(framesPerSecond); }
  double frameCap() const { return frameCap_.rate(); }

  TextureId loadTexture(const std::string& path, TextureInfo* info) override;
  TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
  void destroyTexture(TextureId texture) override;
  void setTextureClamp(TextureId texture, bool clamp) override;
  std::size_t textureBytes() const override;
  void clear(Color color) override;
  void drawTriangles(TextureId texture, Blend blend, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  void present() override;
  void setDrawing(bool on) override;
  bool drawing() const override { return drawing_; }
  std::optional<Image> readScreen() override;
  bool saveScreenshot(const std::string& path) override;

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;  // none while its image waits to be decoded, or failed to
    int width = 0, height = 0;
    bool clamp = true;
    std::string pending;  // the image decoded when the texture is first drawn (loaded with drawing off)
    std::optional<Color> plain;  // every pixel's colour, when they are all one
  };
  // The image at path (host: where it lies on the machine) decoded into the entry's texture;
  // false (logged) when it cannot be read.
  bool decodeInto(const std::string& path, const std::string& host, Entry& entry);
  // Decodes an entry's pending image; false when there is none or it cannot be read.
  bool decodePending(Entry& entry);
  // A texture from RGBA rows `pitch` bytes apart; null (logged) when it cannot be made.
  SDL_Texture* textureFrom(int width, int height, const std::uint8_t* rgba, int pitch);
  // Whether the triangles are one upright quad over the whole frame that leaves nothing of what
  // lies under it: of one colour (no texture, or a texture of one colour), drawn unblended or
  // blended opaque.
  bool coversFrame(TextureId texture, Blend blend, const Vertex* vertices, const int* indices,
                   int indexCount) const;
  // Draws the frame's waiting calls in their order, and forgets them.
  void drawWaiting();
  void clearNow(Color color);
  void drawNow(TextureId texture, Blend blend, const Vertex* vertices, int vertexCount, const int* indices,
               int indexCount);
  // Triangles without a texture, in the blend mode set (blend's): on the software renderer the
  // upright quads of one colour as filled rectangles.
  void drawUntextured(Blend blend, const Vertex* vertices, const int* indices, int indexCount);
  bool makeFrameTextures();
  void releaseFrameTextures();
  void logOnce(int& counter, const char* what);

  SDL_Renderer* renderer_;
  const FileSystem& files_;
  Clock& clock_;
  ScreenArea area_;
  int outputWidth_ = 0, outputHeight_ = 0;
  SDL_Texture* frame_ = nullptr;  // being drawn
  SDL_Texture* shown_ = nullptr;  // last presented, unless shownInWindow_
  // The software renderer's frame filled the window at the last present: the window's surface
  // holds the picture shown, not shown_.
  bool shownInWindow_ = false;
  // The frame's clears and triangles wait until it is presented, or until what they draw with
  // changes (a texture destroyed or clamped, drawing switched, the output resized): what a clear
  // or an opaque quad over the whole frame covers later in the frame is never drawn. The boot's
  // frames under the white fade draw only the white.
  struct Waiting {
    TextureId texture = 0;
    Blend blend = Blend::None;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    std::optional<Color> clear;  // a clear instead of triangles
  };
  std::vector<Waiting> waiting_;
  std::vector<Vertex> waitingVertices_;
  std::vector<int> waitingIndices_;
  std::map<TextureId, Entry> textures_;
  TextureId nextId_ = 1;
  std::vector<Vertex> split_;       // triangles cut at texture tiles
  std::vector<int> splitIndices_;   // 0, 1, 2... over split_
  std::vector<Vertex> cut_;         // quads cut to the screen
  std::vector<int> cutIndices_;
  std::vector<Vertex> tinted_;      // vertices of a texture of one colour, in that colour
  std::vector<SDL_Vertex> sdlVertices_;
  int geometryFailures_ = 0;
  int tileOverflows_ = 0;
  int unknownTextures_ = 0;
  bool drawing_ = true;
  bool software_ = false;  // SDL's software renderer draws the frames
  FrameCap frameCap_;
};

}  // namespace platform
