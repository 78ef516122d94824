#include "platform/ScreenCut.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace platform {

namespace {

bool sameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool samePlace(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && sameColour(a.color, b.color);
}

// The span of one axis of an upright quad: screen coordinates lo < hi with the texture
// coordinate at each.
struct Span {
  float lo = 0.0f, hi = 0.0f;
  float tLo = 0.0f, tHi = 0.0f;
};

// The quad's corners when they form an upright quad (see the header), else false.
bool uprightQuad(const std::array<const Vertex*, 4>& c, Span& across, Span& down) {
  for (int k = 1; k < 4; ++k)
    if (!sameColour(c[0]->color, c[static_cast<std::size_t>(k)]->color)) return false;
  // Corners in order around the rectangle: consecutive corners share x or y.
  const bool firstSideAcross = c[0]->y == c[1]->y;
  const Vertex& a = *c[0];
  const Vertex& b = *c[1];
  const Vertex& d = *c[2];
  const Vertex& e = *c[3];
  if (firstSideAcross) {
    // a-b and d-e run along x, b-d and e-a along y.
    if (!(d.y == e.y && b.x == d.x && e.x == a.x)) return false;
    if (!(a.v == b.v && d.v == e.v && b.u == d.u && e.u == a.u)) return false;
    if (a.x == b.x || a.y == d.y) return false;
    across = a.x < b.x ? Span{a.x, b.x, a.u, b.u} : Span{b.x, a.x, b.u, a.u};
    down = a.y < d.y ? Span{a.y, d.y, a.v, d.v} : Span{d.y, a.y, d.v, a.v};
  } else {
    // a-b and d-e run along y, b-d and e-a along x.
    if (!(a.x == b.x && d.x == e.x && b.y == d.y && e.y == a.y)) return false;
    if (!(a.u == b.u && d.u == e.u && b.v == d.v && e.v == a.v)) return false;
    if (a.y == b.y || a.x == d.x) return false;
    down = a.y < b.y ? Span{a.y, b.y, a.v, b.v} : Span{b.y, a.y, b.v, a.v};
    across = a.x < d.x ? Span{a.x, d.x, a.u, d.u} : Span{d.x, a.x, d.u, a.u};
  }
  return true;
}

// Cuts a span to a pixel beyond 0..size, on whole texels of a texture `texels` wide (0: none).
// Cut at the edge itself, a quad may round short of it: SDL's software renderer rounds a scaled
// copy's corner and its size down each on its own, and a fill may round the same way.
Span cut(const Span& s, float size, int texels) {
  const float low = -1.0f, high = size + 1.0f;
  Span out = s;
  const float perPixel = (s.tHi - s.tLo) / (s.hi - s.lo);
  const auto textureAt = [&](float p) { return s.tLo + (p - s.lo) * perPixel; };
  const auto placeOf = [&](float t) { return s.lo + (t - s.tLo) / perPixel; };
  // The texel edge at or beyond t, away from the middle of the span.
  const auto texelEdge = [&](float t, bool towardsLo) {
    if (texels <= 0) return t;
    const float n = static_cast<float>(texels);
    const bool down = (perPixel > 0.0f) == towardsLo;
    return (down ? std::floor(t * n) : std::ceil(t * n)) / n;
  };
  if (s.lo < low) {
    const float t = texelEdge(textureAt(low), true);
    const float p = placeOf(t);
    if (p > s.lo && perPixel != 0.0f) {
      out.lo = p;
      out.tLo = t;
    }
  }
  if (s.hi > high) {
    const float t = texelEdge(textureAt(high), false);
    const float p = placeOf(t);
    if (p < s.hi && perPixel != 0.0f) {
      out.hi = p;
      out.tHi = t;
    }
  }
  return out;
}

}  // namespace

bool cutQuadsToScreen(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float screenWidth,
                      float screenHeight, int textureWidth, int textureHeight, std::vector<Vertex>& outVertices,
                      std::vector<int>& outIndices) {
  assert(indexCount % 3 == 0);
  bool started = false;
  const auto start = [&](int upTo) {
    // From the first cut on, the output holds the input's vertices and its triangles so far.
    outVertices.assign(vertices, vertices + vertexCount);
    outIndices.assign(indices, indices + upTo);
    started = true;
  };
  for (int t = 0; t < indexCount;) {
    const int* i = indices + t;
    Span across, down;
    bool isQuad = t + 6 <= indexCount;
    if (isQuad) {
      const Vertex &a = vertices[i[0]], &c = vertices[i[2]];
      isQuad = samePlace(vertices[i[3]], a) && samePlace(vertices[i[4]], c) &&
               uprightQuad({&a, &vertices[i[1]], &c, &vertices[i[5]]}, across, down);
    }
    if (!isQuad) {
      if (started) outIndices.insert(outIndices.end(), i, i + 3);
      t += 3;
      continue;
    }
    const bool off = across.hi <= 0.0f || across.lo >= screenWidth || down.hi <= 0.0f || down.lo >= screenHeight;
    const bool crosses = across.lo < 0.0f || across.hi > screenWidth || down.lo < 0.0f || down.hi > screenHeight;
    if (!off && !crosses) {
      if (started) outIndices.insert(outIndices.end(), i, i + 6);
      t += 6;
      continue;
    }
    if (!started) start(t);
    if (!off) {
      const Span x = cut(across, screenWidth, textureWidth);
      const Span y = cut(down, screenHeight, textureHeight);
      const Color colour = vertices[i[0]].color;
      const int first = static_cast<int>(outVertices.size());
      outVertices.push_back({x.lo, y.lo, colour, x.tLo, y.tLo});
      outVertices.push_back({x.hi, y.lo, colour, x.tHi, y.tLo});
      outVertices.push_back({x.hi, y.hi, colour, x.tHi, y.tHi});
      outVertices.push_back({x.lo, y.hi, colour, x.tLo, y.tHi});
      for (int k : {0, 1, 2, 0, 2, 3}) outIndices.push_back(first + k);
    }
    t += 6;
  }
  return started;
}

}  // namespace platform
