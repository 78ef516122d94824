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

// A convex piece of a triangle or a quad: at most 4 + 4 vertices after four half-plane cuts.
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
    // The crossing is worked out from the edge's end with the lower coordinate, whichever way
    // round the polygon runs: the two sides of a rectangle that a cut crosses then meet it at
    // exactly the same place, and its pieces stay rectangles.
    if ((sa >= 0.0f) != (sb >= 0.0f)) {
      const bool fromA = (onU ? a.u : a.v) <= (onU ? b.u : b.v);
      out.v[static_cast<std::size_t>(out.count++)] = fromA ? lerp(a, b, sa / (sa - sb)) : lerp(b, a, sb / (sb - sa));
    }
  }
  return out;
}

// The polygon without corners that repeat the one before (a cut along an edge makes them).
Polygon withoutRepeats(const Polygon& in) {
  Polygon out;
  for (int i = 0; i < in.count; ++i) {
    const Vertex& p = in.v[static_cast<std::size_t>(i)];
    const Vertex& next = in.v[static_cast<std::size_t>((i + 1) % in.count)];
    if (p.x == next.x && p.y == next.y) continue;
    out.v[static_cast<std::size_t>(out.count++)] = p;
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

// The four corners of the quad that triangles (i0, i1, i2) and (i0, i2, i3) make, as sprites
// and GUI rectangles send them; none when the two triangles are not such a pair.
bool quadAt(const int* indices, int t, int indexCount, std::array<int, 4>& corners) {
  if (t + 5 >= indexCount) return false;
  const int* a = indices + t;
  const int* b = indices + t + 3;
  if (b[0] != a[0] || b[1] != a[2]) return false;
  corners = {a[0], a[1], a[2], b[2]};
  return true;
}

// Cuts a convex polygon at the tile lines and appends its pieces as triangle fans. A quad's
// pieces stay quads (two triangles each), so that a renderer that draws a rectangle of two
// triangles as one copy still can.
void emitPieces(const Polygon& shape, bool repeat, std::vector<Vertex>& out, bool* tooManyTiles, int maxTiles) {
  float minU = shape.v[0].u, maxU = minU, minV = shape.v[0].v, maxV = minV;
  for (int i = 1; i < shape.count; ++i) {
    const Vertex& p = shape.v[static_cast<std::size_t>(i)];
    minU = std::min(minU, p.u);
    maxU = std::max(maxU, p.u);
    minV = std::min(minV, p.v);
    maxV = std::max(maxV, p.v);
  }
  const auto fan = [&out](const Polygon& piece) {
    for (int i = 1; i + 1 < piece.count; ++i) {
      out.push_back(piece.v[0]);
      out.push_back(piece.v[static_cast<std::size_t>(i)]);
      out.push_back(piece.v[static_cast<std::size_t>(i + 1)]);
    }
  };
  const auto clamped = [&](Polygon piece) {
    for (int i = 0; i < piece.count; ++i) {
      Vertex& p = piece.v[static_cast<std::size_t>(i)];
      p.u = std::clamp(p.u, 0.0f, 1.0f);
      p.v = std::clamp(p.v, 0.0f, 1.0f);
    }
    fan(piece);
    if (tooManyTiles) *tooManyTiles = true;
  };
  if (!std::isfinite(minU + maxU + minV + maxV)) return clamped(shape);
  int u0, u1, v0, v1;
  tileRange(minU, maxU, repeat, u0, u1);
  tileRange(minV, maxV, repeat, v0, v1);
  const double tiles = (static_cast<double>(u1) - u0 + 1) * (static_cast<double>(v1) - v0 + 1);
  if (tiles > maxTiles) return clamped(shape);
  for (int tu = u0; tu <= u1; ++tu) {
    for (int tv = v0; tv <= v1; ++tv) {
      Polygon piece = shape;
      if (tiles > 1 || !repeat) {
        float uLo, uHi, vLo, vHi;
        tileBounds(tu, repeat, uLo, uHi);
        tileBounds(tv, repeat, vLo, vHi);
        if (std::isfinite(uLo)) piece = clip(piece, true, uLo, 1.0f);
        if (piece.count >= 3 && std::isfinite(uHi)) piece = clip(piece, true, uHi, -1.0f);
        if (piece.count >= 3 && std::isfinite(vLo)) piece = clip(piece, false, vLo, 1.0f);
        if (piece.count >= 3 && std::isfinite(vHi)) piece = clip(piece, false, vHi, -1.0f);
        piece = withoutRepeats(piece);
      }
      if (piece.count < 3) continue;
      for (int i = 0; i < piece.count; ++i) {
        Vertex& p = piece.v[static_cast<std::size_t>(i)];
        p.u = toTile(p.u, tu, repeat);
        p.v = toTile(p.v, tv, repeat);
      }
      fan(piece);
    }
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
  int t = 0;
  while (t + 2 < indexCount) {
    std::array<int, 4> corners{};
    const int count = quadAt(indices, t, indexCount, corners) ? 4 : 3;
    if (count == 3) corners = {indices[t], indices[t + 1], indices[t + 2], 0};
    Polygon shape;
    for (int i = 0; i < count; ++i) {
      assert(corners[static_cast<std::size_t>(i)] >= 0 && corners[static_cast<std::size_t>(i)] < vertexCount);
      shape.v[static_cast<std::size_t>(i)] = vertices[corners[static_cast<std::size_t>(i)]];
    }
    shape.count = count;
    emitPieces(shape, repeat, out, tooManyTiles, maxTiles);
    t += count == 4 ? 6 : 3;
  }
}

}  // namespace platform
