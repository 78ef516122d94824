/*
 * Draws textured and plain triangles through SDL into an offscreen frame texture, then copies that
 * picture to the window when the frame is presented. Clears and draws are queued with copies of
 * their vertices, and the queue is played out in order at present, or sooner when a texture is
 * destroyed, its clamping changes, the output is resized or drawing is switched. Playing out
 * decodes postponed images, splits repeating textures into tiles and cuts quads to the screen. The
 * frame texture stays SDL's render target between calls, so a function that moves the target puts
 * it back. Texture id 0 stands for no texture and for a failed load.
 */
#include "platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlainQuads.h"
#include "platform/ScreenCut.h"
#include "platform/TextureTiling.h"

namespace platform {

namespace {

SDL_BlendMode sdlBlend(Blend blend) {
  switch (blend) {
    case Blend::None:
      return SDL_BLENDMODE_NONE;
    case Blend::Alpha:
      return SDL_BLENDMODE_BLEND;
    case Blend::Add:
      return SDL_BLENDMODE_ADD;
    case Blend::Modulate:
      return SDL_BLENDMODE_MOD;
  }
  // Reached by a value outside the enumeration; the switch has no default.
  return SDL_BLENDMODE_BLEND;
}

// Clamps before scaling, so a colour above 1 saturates instead of wrapping round in eight bits:
// 1.5 gives 255, and 0.5 gives 127.5, rounded to 128.
Uint8 channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

SDL_Vertex sdlVertex(const Vertex& v) {
  return {{v.x, v.y}, {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)}, {v.u, v.v}};
}

struct ImageSize {
  int width = 0, height = 0;
};

// Lets SurfacePtr free a surface on every way out, early error returns included.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The size a PNG file's header gives, read without decoding the image; none when the file does
// not begin as a PNG does.
std::optional<ImageSize> pngSize(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4 of
  // width and 4 of height. A shorter file fails the read and gives none.
  unsigned char header[24];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(header, kSignature, sizeof kSignature) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
    return std::nullopt;
  // PNG stores numbers with the highest byte first: 00 00 02 80 becomes 2 * 256 + 128 = 640,
  // whatever the byte order of the machine.
  const auto bigEndian = [&header](int at) {
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k) n = (n << 8) | header[at + k];
    return n;
  };
  const std::uint32_t width = bigEndian(16), height = bigEndian(20);
  constexpr std::uint32_t kLargest = 1u << 15;  // beyond any texture a renderer takes
  // The upper bound also keeps the casts to int below from overflowing. A refused size is not an
  // error by itself: loadTexture then goes on to decode the file at once.
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// The colour of a picture whose pixels are all one colour; none otherwise.
std::optional<Color> plainColour(int width, int height, const std::uint8_t* rgba, int pitch) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::uint8_t* first = rgba;
  for (int row = 0; row < height; ++row) {
    // Rows are found by pitch, not by width * 4, since a decoded surface may pad its rows; the
    // padding is never compared.
    const std::uint8_t* p = rgba + static_cast<std::ptrdiff_t>(row) * pitch;
    for (int x = 0; x < width; ++x, p += 4)
      if (std::memcmp(p, first, 4) != 0) return std::nullopt;
  }
  return Color{first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f, first[3] / 255.0f};
}

// Repeated failures of one kind are logged a few times, not every frame.
constexpr int kLogRepeats = 3;

}  // namespace

// The area must be worked out before the frame textures, which take their size from it. If SDL
// cannot describe the renderer, it is treated as not being a software one.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const FileSystem& files, Clock& clock, int outputWidth,
                         int outputHeight)
    : renderer_(renderer), files_(files), clock_(clock), outputWidth_(outputWidth), outputHeight_(outputHeight) {
  assert(renderer_ && outputWidth > 0 && outputHeight > 0);
  area_ = screenAreaFor(outputWidth, outputHeight);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  makeFrameTextures();
}

// The textures belong to the SDL renderer passed in, so that renderer must still exist when this
// runs.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, entry] : textures_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  releaseFrameTextures();
}

// Replaces both frame textures, or leaves both null on failure, never just one. On success both
// are black, so a screen read before the first present gives black, and frame_ is left as the
// render target for the drawing that follows.
bool SdlRenderer::makeFrameTextures() {
  releaseFrameTextures();
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, area_.width, area_.height);
  shown_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, area_.width, area_.height);
  if (!frame_ || !shown_) {
    log("Cannot make the frame textures", area_.width, area_.height, SDL_GetError());
    releaseFrameTextures();
    return false;
  }
  // With no blending, copying one of these textures replaces the pixels beneath, whatever alpha
  // the drawing left in the frame.
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
  shownInWindow_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_SetRenderTarget(renderer_, shown_);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, frame_);
  SDL_RenderClear(renderer_);
  return true;
}

void SdlRenderer::releaseFrameTextures() {
  // The target goes back to the default first, because one of these textures may be the current
  // target.
  if (frame_ || shown_) SDL_SetRenderTarget(renderer_, nullptr);
  if (frame_) SDL_DestroyTexture(frame_);
  if (shown_) SDL_DestroyTexture(shown_);
  frame_ = shown_ = nullptr;
}

// Takes its text from SDL_GetError, so call it straight after the SDL call that failed. Each kind
// of failure has its own counter and is logged three times at most.
void SdlRenderer::logOnce(int& counter, const char* what) {
  if (counter++ < kLogRepeats) log(what, SDL_GetError());
}

bool SdlRenderer::outputResized(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return false;  // minimised: keep the frame as it is
  // The queued calls were made for the old size, and drawNow cuts quads to area_, so they are
  // drawn before it changes.
  drawWaiting();
  if (shownInWindow_ && ready()) {
    // The window's surface is about to be remade: the picture shown moves to its own texture.
    // Events come before a frame's drawing, so the frame still holds it.
    SDL_SetRenderTarget(renderer_, shown_);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, frame_);
    shownInWindow_ = false;
  }
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  const ScreenArea next = screenAreaFor(outputWidth, outputHeight);
  // A moved area of the same size keeps its textures and their pictures, and the result is false;
  // present reads the new offset from area_.
  const bool sizeChanged = next.width != area_.width || next.height != area_.height;
  area_ = next;
  if (sizeChanged) makeFrameTextures();
  return sizeChanged;
}

// Returns 0 on failure and leaves info untouched. With drawing off, a PNG gets its id and size
// from the header alone, so damage further on in the file shows up at the first draw, not here.
TextureId SdlRenderer::loadTexture(const std::string& path, TextureInfo* info) {
  const std::string host = files_.hostPath(path);
  if (host.empty()) return 0;
  if (!drawing_) {
    // Nothing is drawn: the size comes from the file's header and the pixels are decoded when
    // the texture is first drawn (bots and scripted runs never pay for them).
    if (const std::optional<ImageSize> size = pngSize(host)) {
      const TextureId id = nextId_++;
      // The null texture together with a path in pending marks an image still to be decoded;
      // drawNow looks for this.
      textures_.emplace(id, Entry{nullptr, size->width, size->height, true, path, std::nullopt});
      if (info) *info = {size->width, size->height};
      return id;
    }
  }
  Entry entry;
  if (!decodeInto(path, host, entry)) return 0;
  const TextureId id = nextId_++;
  textures_.emplace(id, entry);
  if (info) *info = {entry.width, entry.height};
  return id;
}

bool SdlRenderer::decodeInto(const std::string& path, const std::string& host, Entry& entry) {
  // One copy of the pixels at a time besides the texture: the decoded image is used as it is
  // when it already holds RGBA, else converted and dropped at once; the texture takes the rows
  // with their padding.
  SurfacePtr rgba(IMG_Load(host.c_str()));
  if (!rgba) {
    log("Cannot load texture", path, IMG_GetError());
    return false;
  }
  if (rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba.reset(SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
      log("Cannot convert texture", path, SDL_GetError());
      return false;
    }
  }
  // The pixels may be read only while the surface is locked, so both the upload and the check for
  // a single colour come before the unlock.
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  entry.texture = textureFrom(rgba->w, rgba->h, pixels, rgba->pitch);
  if (entry.texture) entry.plain = plainColour(rgba->w, rgba->h, pixels, rgba->pitch);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  entry.width = rgba->w;
  entry.height = rgba->h;
  return entry.texture != nullptr;
}

bool SdlRenderer::decodePending(Entry& entry) {
  if (entry.pending.empty()) return false;  // its decoding failed before (logged then)
  // The path is taken out before the attempt, so a file that fails is not opened again at each
  // draw. The clear is needed because a moved-from string may hold anything.
  const std::string path = std::move(entry.pending);
  entry.pending.clear();
  const std::string host = files_.hostPath(path);
  return !host.empty() && decodeInto(path, host, entry);
}

// The pixels must be width * height * 4 bytes with no padding between rows. They are read during
// this call and not kept.
TextureId SdlRenderer::createTexture(int width, int height, const std::uint8_t* rgba) {
  assert(rgba);
  SDL_Texture* texture = textureFrom(width, height, rgba, width * 4);
  if (!texture) return 0;
  const TextureId id = nextId_++;
  textures_.emplace(id, Entry{texture, width, height, true, {}, plainColour(width, height, rgba, width * 4)});
  return id;
}

// The caller owns the texture returned. On failure a texture already made is destroyed here, so
// null leaves nothing to release.
SDL_Texture* SdlRenderer::textureFrom(int width, int height, const std::uint8_t* rgba, int pitch) {
  if (width <= 0 || height <= 0) {
    log("Cannot make texture", width, height);
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture || SDL_UpdateTexture(texture, nullptr, rgba, pitch) != 0) {
    log("Cannot make texture", width, height, SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SdlRenderer::destroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  // Queued calls refer to the texture by its id and would find it unknown after the erase. The
  // iterator stays valid, because drawing changes entries but neither adds nor removes one.
  drawWaiting();
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

void SdlRenderer::setTextureClamp(TextureId texture, bool clamp) {
  if (auto it = textures_.find(texture); it != textures_.end() && it->second.clamp != clamp) {
    // Calls already queued must be drawn with the clamping in force when they were made.
    drawWaiting();
    it->second.clamp = clamp;
  }
}

// Counts four bytes a pixel from the recorded sizes, so images not decoded yet count in full: 256
// by 128 adds 131072.
std::size_t SdlRenderer::textureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, entry] : textures_)
    bytes += static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
  return bytes;
}

void SdlRenderer::setDrawing(bool on) {
  if (on == drawing_) return;
  drawWaiting();  // drawn as they were asked for, while drawing was on
  drawing_ = on;
}

void SdlRenderer::clear(Color color) {
  if (!ready() || !drawing_) return;
  // Every pixel of the frame is set: nothing drawn before in the frame shows.
  waiting_.clear();
  waitingVertices_.clear();
  waitingIndices_.clear();
  // An entry with a colour is a clear; its vertex and index ranges are empty and drawWaiting does
  // not look at them.
  waiting_.push_back({0, Blend::None, 0, 0, 0, 0, color});
}

// Copies the vertices and indices, so the caller may reuse its arrays at once. A quad that hides
// the whole frame first empties the queue, which saves drawing what it would cover.
void SdlRenderer::drawTriangles(TextureId texture, Blend blend, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
  assert(vertexCount >= 0 && indexCount >= 0 && indexCount % 3 == 0);
  if (!ready() || !drawing_ || vertexCount <= 0 || indexCount <= 0) return;
  if (coversFrame(texture, blend, vertices, indices, indexCount)) {
    waiting_.clear();
    waitingVertices_.clear();
    waitingIndices_.clear();
  }
  Waiting& call = waiting_.emplace_back();
  call.texture = texture;
  call.blend = blend;
  // Indices are stored as given, relative to the call's own first vertex. After a call of 4
  // vertices, the next has firstVertex 4 and its index 0 means waitingVertices_[4].
  call.firstVertex = static_cast<std::uint32_t>(waitingVertices_.size());
  call.vertexCount = static_cast<std::uint32_t>(vertexCount);
  call.firstIndex = static_cast<std::uint32_t>(waitingIndices_.size());
  call.indexCount = static_cast<std::uint32_t>(indexCount);
  waitingVertices_.insert(waitingVertices_.end(), vertices, vertices + vertexCount);
  waitingIndices_.insert(waitingIndices_.end(), indices, indices + indexCount);
}

// Answers true only when nothing beneath can show, since drawTriangles then discards the earlier
// calls. A doubtful case must give false, which costs time but not correctness.
bool SdlRenderer::coversFrame(TextureId texture, Blend blend, const Vertex* vertices, const int* indices,
                              int indexCount) const {
  if (indexCount != 6 || (blend != Blend::None && blend != Blend::Alpha)) return false;
  PixelRect pixels;
  if (!plainUprightQuad(vertices, indices, pixels)) return false;
  if (pixels.x > 0 || pixels.y > 0 || pixels.x + pixels.width < area_.width || pixels.y + pixels.height < area_.height)
    return false;
  float alpha = vertices[indices[0]].color.a;
  if (texture != 0) {
    const auto it = textures_.find(texture);
    // A texture of several colours may have transparent pixels, and one not decoded yet has no
    // known colour, so neither counts as covering.
    if (it == textures_.end() || !it->second.texture || !it->second.plain) return false;
    alpha *= it->second.plain->a;
  }
  // Blended at full opacity, the quad's colour replaces the pixel's, alpha too.
  return blend == Blend::None || channel(alpha) == 255;
}

// Plays the queue into the current render target, which must be the frame, and then empties it.
// Nothing may be queued meanwhile: drawNow holds pointers into the shared vertex and index arrays.
void SdlRenderer::drawWaiting() {
  for (const Waiting& call : waiting_) {
    if (call.clear)
      clearNow(*call.clear);
    else
      drawNow(call.texture, call.blend, waitingVertices_.data() + call.firstVertex, static_cast<int>(call.vertexCount),
              waitingIndices_.data() + call.firstIndex, static_cast<int>(call.indexCount));
  }
  waiting_.clear();
  waitingVertices_.clear();
  waitingIndices_.clear();
}

void SdlRenderer::clearNow(Color color) {
  SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
  SDL_RenderClear(renderer_);
}

// Takes a call through up to four steps: find the texture, split at tile edges, cut to the screen,
// draw. Each step that changes the geometry points drawn and drawnIndices at its own buffer and
// leaves the caller's arrays alone.
void SdlRenderer::drawNow(TextureId texture, Blend blend, const Vertex* vertices, int vertexCount, const int* indices,
                          int indexCount) {
  SDL_Texture* sdlTexture = nullptr;
  const Entry* entry = nullptr;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) {
      if (unknownTextures_++ < kLogRepeats) log("Draw with unknown texture", texture);
      return;
    }
    // An image whose decoding fails is left undrawn, now and at later draws.
    if (!it->second.texture && !decodePending(it->second)) return;
    if (const std::optional<Color>& plain = it->second.plain) {
      // A texture of one colour (repeated or clamped alike) draws as that colour in plain
      // geometry, which the software renderer fills far faster than it copies a tinted texture.
      tinted_.assign(vertices, vertices + vertexCount);
      for (Vertex& v : tinted_)
        v.color = {v.color.r * plain->r, v.color.g * plain->g, v.color.b * plain->b, v.color.a * plain->a};
      vertices = tinted_.data();
    } else {
      entry = &it->second;
      sdlTexture = entry->texture;
      // The blend mode belongs to the texture in SDL, so it is set again for each call. The tint
      // travels in the vertex colours, hence the neutral modulation.
      SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
      SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
      SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
  }
  // Geometry without a texture takes its blending from the renderer instead. This covers both
  // texture 0 and textures of one colour.
  if (!sdlTexture) SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));

  const Vertex* drawn = vertices;
  int drawnCount = vertexCount;
  const int* drawnIndices = indices;
  int drawnIndexCount = indexCount;
  if (entry && !textureCoordinatesInRange(vertices, indices, indexCount)) {
    split_.clear();
    bool overflow = false;
    splitAtTextureTiles(vertices, vertexCount, indices, indexCount, !entry->clamp, split_, &overflow);
    if (overflow) logOnce(tileOverflows_, "Texture coordinates span too many tiles; drawn clamped");
    if (split_.empty()) return;
    splitIndices_.resize(split_.size());
    // The split triangles share no vertices, so their indices simply count up: 0, 1, 2 for the
    // first triangle, 3, 4, 5 for the next.
    for (std::size_t k = 0; k < split_.size(); ++k) splitIndices_[k] = static_cast<int>(k);
    drawn = split_.data();
    drawnCount = drawnIndexCount = static_cast<int>(split_.size());
    drawnIndices = splitIndices_.data();
  }
  // When nothing needed cutting, the geometry goes on as it was. When the cut leaves no triangles,
  // the call ends here. A size of 0 by 0 stands for no texture.
  if (cutQuadsToScreen(drawn, drawnCount, drawnIndices, drawnIndexCount, static_cast<float>(area_.width),
                       static_cast<float>(area_.height), entry ? entry->width : 0, entry ? entry->height : 0, cut_,
                       cutIndices_)) {
    if (cutIndices_.empty()) return;
    drawn = cut_.data();
    drawnCount = static_cast<int>(cut_.size());
    drawnIndices = cutIndices_.data();
    drawnIndexCount = static_cast<int>(cutIndices_.size());
  }
  if (!sdlTexture && software_) {
    drawUntextured(blend, drawn, drawnIndices, drawnIndexCount);
    return;
  }
  sdlVertices_.clear();
  for (int i = 0; i < drawnCount; ++i) sdlVertices_.push_back(sdlVertex(drawn[i]));
  const int result =
      SDL_RenderGeometry(renderer_, sdlTexture, sdlVertices_.data(), drawnCount, drawnIndices, drawnIndexCount);
  if (result != 0) logOnce(geometryFailures_, "Cannot draw triangles");
}

void SdlRenderer::drawUntextured(Blend blend, const Vertex* vertices, const int* indices, int indexCount) {
  // Triangles in their order: the quads filled, the others drawn as triangles in between.
  sdlVertices_.clear();
  // Sends the triangles gathered so far; with no index list, SDL takes the vertices in threes.
  const auto drawTriangles = [this] {
    if (sdlVertices_.empty()) return;
    if (SDL_RenderGeometry(renderer_, nullptr, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()), nullptr, 0) != 0)
      logOnce(geometryFailures_, "Cannot draw triangles");
    sdlVertices_.clear();
  };
  for (int t = 0; t + 2 < indexCount;) {
    PixelRect pixels;
    // Looks at the next two triangles as one quad. With 9 indices where the first triangle stands
    // alone, t = 0 fails and gathers 3, then t = 3 can match the quad in indices 3 to 8 and t ends
    // at 9.
    if (t + 5 < indexCount && plainUprightQuad(vertices, indices + t, pixels)) {
      // The triangles gathered before the quad must reach the frame first, or they would land on
      // top of it.
      drawTriangles();
      if (pixels.width > 0 && pixels.height > 0) {
        const Color& c = vertices[indices[t]].color;
        const Uint8 alpha = channel(c.a);
        SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), alpha);
        // Blended at full opacity a fill sets the pixels as an unblended one does, which SDL
        // fills at the speed of a memory fill instead of blending pixel by pixel.
        const bool opaque = blend == Blend::Alpha && alpha == 255;
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        const SDL_Rect rect{pixels.x, pixels.y, pixels.width, pixels.height};
        SDL_RenderFillRect(renderer_, &rect);
        // Later triangles and translucent fills of this call still rely on blending.
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      }
      t += 6;
    } else {
      for (int k = 0; k < 3; ++k) sdlVertices_.push_back(sdlVertex(vertices[indices[t + k]]));
      t += 3;
    }
  }
  drawTriangles();
}

// Ends the frame: plays out the queue, shows the picture, then waits and advances the clock. The
// wait and the clock step happen with drawing off too, so time moves on in runs that draw nothing.
void SdlRenderer::present() {
  drawWaiting();
  if (ready() && drawing_) {
    if (software_ && area_ == ScreenArea{0, 0, outputWidth_, outputHeight_}) {
      // The frame fills the window: one copy, into the window's surface, which keeps it until
      // the next present and is then the picture shown.
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      shownInWindow_ = true;
    } else {
      // The picture is kept in shown_ for readScreen, then placed on a window cleared to black,
      // which leaves bars where the area does not reach the edges.
      SDL_SetRenderTarget(renderer_, shown_);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      const SDL_Rect target{area_.x, area_.y, area_.width, area_.height};
      SDL_RenderCopy(renderer_, shown_, nullptr, &target);
      shownInWindow_ = false;
    }
    SDL_RenderPresent(renderer_);
    // The next frame's drawing expects the frame as the target.
    SDL_SetRenderTarget(renderer_, frame_);
  }
  frameCap_.wait();
  clock_.frameShown();
}

// Gives the picture last presented, not the frame in progress: calls still queued are neither
// drawn nor lost.
std::optional<Image> SdlRenderer::readScreen() {
  if (!ready()) return std::nullopt;
  Image shot{area_.width, area_.height, {}};
  shot.rgba.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 4);
  const SDL_Rect inWindow{area_.x, area_.y, area_.width, area_.height};
  // shownInWindow_ tells which place holds the picture. In the window it lies at the area's
  // offset, while shown_ is exactly the picture and is read whole.
  SDL_SetRenderTarget(renderer_, shownInWindow_ ? nullptr : shown_);
  const int read = SDL_RenderReadPixels(renderer_, shownInWindow_ ? &inWindow : nullptr, SDL_PIXELFORMAT_RGBA32,
                                        shot.rgba.data(), shot.width * 4);
  SDL_SetRenderTarget(renderer_, frame_);
  if (read != 0) {
    log("Cannot read the screen", SDL_GetError());
    return std::nullopt;
  }
  // The window shows the frame opaque, whatever alpha the drawing left in it.
  for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
  return shot;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  std::optional<Image> shot = readScreen();
  if (!shot) return false;
  // The surface borrows the pixels of shot instead of copying them, so shot must outlive it; being
  // declared first, it is destroyed last.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(shot->rgba.data(), shot->width, shot->height, 32,
                                                        shot->width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    log("Cannot take screenshot", SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    log("Cannot write screenshot", path, IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace platform
