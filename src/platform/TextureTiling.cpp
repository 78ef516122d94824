#include "platform/TextureTiling.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool inRange(float t) { return t >= 0.0f && t <= 1.0f; }

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
  auto mix = [t](float p, float q) { return p + (q - p) * t; };
  return {mix(a.x, b.x),
          mix(a.y, b.y),
          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
          mix(a.u, b.u),
          mix(a.v, b.v)};
}

// A convex piece of a triangle: at most 3 + 4 vertices after four half-plane cuts.
struct Polygon {
  std::array<Vertex, 8> v;
  int count = 0;
};

// Keeps the part of the polygon where sign * (coord - limit) >= 0 (Sutherland-Hodgman).
Polygon clip(const Polygon& in, bool onU, float limit, float sign) {
  Polygon out;
  auto side = [&](const Vertex& p) { return sign * ((onU ? p.u : p.v) - limit); };
  for (int i = 0; i < in.count; ++i) {
    const Vertex& a = in.v[static_cast<std::size_t>(i)];
    const Vertex& b = in.v[static_cast<std::size_t>((i + 1) % in.count)];
    const float sa = side(a), sb = side(b);
    if (sa >= 0.0f) out.v[static_cast<std::size_t>(out.count++)] = a;
    if ((sa >= 0.0f) != (sb >= 0.0f)) out.v[static_cast<std::size_t>(out.count++)] = lerp(a, b, sa / (sa - sb));
  }
  return out;
}

// Tile k covers [k, k+1) when repeating; when clamping, tiles -1, 0 and 1 are "below 0", "0..1"
// and "above 1", the outer two unbounded.
void tileBounds(int k, bool repeat, float& lo, float& hi) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  if (repeat) {
    lo = static_cast<float>(k);
    hi = static_cast<float>(k + 1);
  } else {
    lo = k <= 0 ? (k < 0 ? -inf : 0.0f) : 1.0f;
    hi = k >= 0 ? (k > 0 ? inf : 1.0f) : 0.0f;
  }
}

void tileRange(float lo, float hi, bool repeat, int& first, int& last) {
  if (repeat) {
    first = static_cast<int>(std::floor(lo));
    last = std::max(first, static_cast<int>(std::ceil(hi)) - 1);
  } else {
    first = lo < 0.0f ? -1 : (lo > 1.0f ? 1 : 0);
    last = hi > 1.0f ? 1 : (hi < 0.0f ? -1 : 0);
  }
}

float toTile(float t, int k, bool repeat) {
  return std::clamp(repeat ? t - static_cast<float>(k) : t, 0.0f, 1.0f);
}

void emitClamped(const Vertex& a, const Vertex& b, const Vertex& c, std::vector<Vertex>& out) {
  for (Vertex p : {a, b, c}) {
    p.u = std::clamp(p.u, 0.0f, 1.0f);
    p.v = std::clamp(p.v, 0.0f, 1.0f);
    out.push_back(p);
  }
}

}  // namespace

bool textureCoordinatesInRange(const Vertex* vertices, const int* indices, int indexCount) {
  for (int i = 0; i < indexCount; ++i) {
    const Vertex& p = vertices[indices[i]];
    if (!inRange(p.u) || !inRange(p.v)) return false;
  }
  return true;
}

void splitAtTextureTiles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, bool repeat,
                         std::vector<Vertex>& out, bool* tooManyTiles, int maxTiles) {
  (void)vertexCount;
  for (int t = 0; t + 2 < indexCount; t += 3) {
    assert(indices[t] >= 0 && indices[t] < vertexCount && indices[t + 1] >= 0 && indices[t + 1] < vertexCount &&
           indices[t + 2] >= 0 && indices[t + 2] < vertexCount);
    const Vertex& a = vertices[indices[t]];
    const Vertex& b = vertices[indices[t + 1]];
    const Vertex& c = vertices[indices[t + 2]];
    const float minU = std::min({a.u, b.u, c.u}), maxU = std::max({a.u, b.u, c.u});
    const float minV = std::min({a.v, b.v, c.v}), maxV = std::max({a.v, b.v, c.v});
    if (!std::isfinite(minU + maxU + minV + maxV)) {
      emitClamped(a, b, c, out);
      if (tooManyTiles) *tooManyTiles = true;
      continue;
    }
    int u0, u1, v0, v1;
    tileRange(minU, maxU, repeat, u0, u1);
    tileRange(minV, maxV, repeat, v0, v1);
    const double tiles = (static_cast<double>(u1) - u0 + 1) * (static_cast<double>(v1) - v0 + 1);
    if (tiles > maxTiles) {
      emitClamped(a, b, c, out);
      if (tooManyTiles) *tooManyTiles = true;
      continue;
    }
    if (tiles == 1 && repeat) {
      for (Vertex p : {a, b, c}) {
        p.u = toTile(p.u, u0, true);
        p.v = toTile(p.v, v0, true);
        out.push_back(p);
      }
      continue;
    }
    for (int tu = u0; tu <= u1; ++tu) {
      for (int tv = v0; tv <= v1; ++tv) {
        float uLo, uHi, vLo, vHi;
        tileBounds(tu, repeat, uLo, uHi);
        tileBounds(tv, repeat, vLo, vHi);
        Polygon piece;
        piece.v[0] = a;
        piece.v[1] = b;
        piece.v[2] = c;
        piece.count = 3;
        if (std::isfinite(uLo)) piece = clip(piece, true, uLo, 1.0f);
        if (piece.count >= 3 && std::isfinite(uHi)) piece = clip(piece, true, uHi, -1.0f);
        if (piece.count >= 3 && std::isfinite(vLo)) piece = clip(piece, false, vLo, 1.0f);
        if (piece.count >= 3 && std::isfinite(vHi)) piece = clip(piece, false, vHi, -1.0f);
        if (piece.count < 3) continue;
        for (int i = 0; i < piece.count; ++i) {
          Vertex& p = piece.v[static_cast<std::size_t>(i)];
          p.u = toTile(p.u, tu, repeat);
          p.v = toTile(p.v, tv, repeat);
        }
        for (int i = 1; i + 1 < piece.count; ++i) {
          out.push_back(piece.v[0]);
          out.push_back(piece.v[static_cast<std::size_t>(i)]);
          out.push_back(piece.v[static_cast<std::size_t>(i + 1)]);
        }
      }
    }
  }
}

}  // namespace platform
