#pragma once
// The floor of a drawn frame: the frame's quads drawn by SDL's software renderer as plain
// blits, nothing else. Every quad becomes the copies of its texture that cover the part of it
// on the screen (one per repeat of a repeating texture), of the quad's size, colour and blend
// mode, straight into a surface of the screen's size; a quad without a texture is a filled
// rectangle; turned quads and loose triangles go to SDL's triangle
// call as they are. This is what SDL itself needs to put those pixels there.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include <SDL.h>

#include "recording_platform.h"

namespace bench {

class SdlFloor {
 public:
  SdlFloor(int width, int height, const std::map<platform::TextureId, TexturePixels>& pixels)
      : width_(width), height_(height) {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!target_ || !renderer_) std::abort();
    for (const auto& [id, p] : pixels) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
      if (!t || SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4) != 0) std::abort();
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      textures_[id] = {t, p.width, p.height};
    }
  }
  ~SdlFloor() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
  }
  SdlFloor(const SdlFloor&) = delete;
  SdlFloor& operator=(const SdlFloor&) = delete;

  void draw(const std::vector<DrawCall>& frame) {
    for (const DrawCall& call : frame) {
      if (call.clear) {
        SDL_SetRenderDrawColor(renderer_, byte(call.clear->r), byte(call.clear->g), byte(call.clear->b),
                               byte(call.clear->a));
        SDL_RenderClear(renderer_);
        continue;
      }
      const auto found = textures_.find(call.texture);
      const Texture* texture = found == textures_.end() ? nullptr : &found->second;
      const SDL_BlendMode blend = sdlBlend(call.blend);
      if (texture) SDL_SetTextureBlendMode(texture->texture, blend);
      SDL_SetRenderDrawBlendMode(renderer_, blend);
      loose_.clear();
      const std::vector<int>& ix = call.indices;
      for (std::size_t t = 0; t + 2 < ix.size();) {
        if (t + 5 < ix.size() && ix[t + 3] == ix[t] && ix[t + 4] == ix[t + 2]) {
          quad(texture, {&call.vertices[ix[t]], &call.vertices[ix[t + 1]], &call.vertices[ix[t + 2]],
                         &call.vertices[ix[t + 5]]});
          t += 6;
        } else {
          for (int k = 0; k < 3; ++k) loose_.push_back(sdlVertex(call.vertices[ix[t + k]]));
          t += 3;
        }
      }
      if (!loose_.empty())
        SDL_RenderGeometry(renderer_, texture ? texture->texture : nullptr, loose_.data(), static_cast<int>(loose_.size()),
                           nullptr, 0);
    }
  }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  static Uint8 byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }
  static SDL_BlendMode sdlBlend(platform::Blend b) {
    switch (b) {
      case platform::Blend::None: return SDL_BLENDMODE_NONE;
      case platform::Blend::Alpha: return SDL_BLENDMODE_BLEND;
      case platform::Blend::Add: return SDL_BLENDMODE_ADD;
      case platform::Blend::Modulate: return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
  }
  static SDL_Vertex sdlVertex(const platform::Vertex& v) {
    return {{v.x, v.y},
            {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)},
            {std::clamp(v.u, 0.0f, 1.0f), std::clamp(v.v, 0.0f, 1.0f)}};
  }

  // Corners in drawing order: top-left, top-right, bottom-right, bottom-left of the texture.
  void quad(const Texture* texture, std::array<const platform::Vertex*, 4> c) {
    const platform::Color& colour = c[0]->color;
    if (texture) {
      SDL_SetTextureColorMod(texture->texture, byte(colour.r), byte(colour.g), byte(colour.b));
      SDL_SetTextureAlphaMod(texture->texture, byte(colour.a));
    } else {
      SDL_SetRenderDrawColor(renderer_, byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
    }
    const bool upright = c[0]->y == c[1]->y && c[1]->x == c[2]->x && c[2]->y == c[3]->y && c[3]->x == c[0]->x;
    if (!upright) {
      // A turned quad: its two triangles as they are, SDL's cheapest way to draw it turned
      // (SDL clips what leaves the screen).
      for (int k : {0, 1, 2, 0, 2, 3}) loose_.push_back(sdlVertex(*c[static_cast<std::size_t>(k)]));
      return;
    }
    // Upright: the part on the screen, cut at the texture's repeats.
    const float x0 = std::min(c[0]->x, c[2]->x), x1 = std::max(c[0]->x, c[2]->x);
    const float y0 = std::min(c[0]->y, c[2]->y), y1 = std::max(c[0]->y, c[2]->y);
    if (x1 <= x0 || y1 <= y0) return;
    const auto uAt = [&](float x) { return c[0]->u + (c[2]->u - c[0]->u) * (x - c[0]->x) / (c[2]->x - c[0]->x); };
    const auto vAt = [&](float y) { return c[0]->v + (c[2]->v - c[0]->v) * (y - c[0]->y) / (c[2]->y - c[0]->y); };
    const float sx0 = std::max(x0, 0.0f), sx1 = std::min(x1, static_cast<float>(width_));
    const float sy0 = std::max(y0, 0.0f), sy1 = std::min(y1, static_cast<float>(height_));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    if (!texture) {
      const SDL_FRect to{sx0, sy0, sx1 - sx0, sy1 - sy0};
      SDL_RenderFillRectF(renderer_, &to);
      return;
    }
    // Along each axis the stretches between tile lines of the texture.
    const auto pieces = [](float a, float b, float ta, float tb, std::vector<std::array<float, 4>>& out) {
      out.clear();
      const float lo = std::min(ta, tb), hi = std::max(ta, tb);
      for (float k = std::floor(lo); k < hi; k += 1.0f) {
        const float p = std::max(lo, k), q = std::min(hi, k + 1.0f);
        if (q <= p) continue;
        const float fp = (p - ta) / (tb - ta), fq = (q - ta) / (tb - ta);
        const float s = a + (b - a) * std::min(fp, fq), e = a + (b - a) * std::max(fp, fq);
        out.push_back({s, e, (ta < tb ? p : q) - k, (ta < tb ? q : p) - k});
        if (hi - lo > 64.0f) break;  // a wild coordinate: drawn once
      }
    };
    pieces(sx0, sx1, uAt(sx0), uAt(sx1), across_);
    pieces(sy0, sy1, vAt(sy0), vAt(sy1), down_);
    for (const auto& a : across_)
      for (const auto& d : down_) {
        const SDL_FRect to{a[0], d[0], a[1] - a[0], d[1] - d[0]};
        const SDL_Rect from = sourceRect(*texture, a[2], d[2], a[3], d[3]);
        const int flip = (a[2] > a[3] ? SDL_FLIP_HORIZONTAL : 0) | (d[2] > d[3] ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0)
          SDL_RenderCopyF(renderer_, texture->texture, &from, &to);
        else
          SDL_RenderCopyExF(renderer_, texture->texture, &from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
      }
  }

  static SDL_Rect sourceRect(const Texture& t, float u0, float v0, float u1, float v1) {
    const float ul = std::clamp(std::min(u0, u1), 0.0f, 1.0f), ur = std::clamp(std::max(u0, u1), 0.0f, 1.0f);
    const float vt = std::clamp(std::min(v0, v1), 0.0f, 1.0f), vb = std::clamp(std::max(v0, v1), 0.0f, 1.0f);
    const int x = static_cast<int>(ul * static_cast<float>(t.width));
    const int y = static_cast<int>(vt * static_cast<float>(t.height));
    return {x, y, std::max(1, static_cast<int>(ur * static_cast<float>(t.width)) - x),
            std::max(1, static_cast<int>(vb * static_cast<float>(t.height)) - y)};
  }

  int width_, height_;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<platform::TextureId, Texture> textures_;
  std::vector<SDL_Vertex> loose_;
  std::vector<std::array<float, 4>> across_, down_;
};

}  // namespace bench
