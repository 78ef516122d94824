/*
 * Recognises a one-colour upright rectangle in six indices and converts its edges to whole pixels.
 * Index pattern, corners, colour and range are checked in turn, and pixels is written only once
 * all have passed.
 */
#include "platform/PlainQuads.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool sameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The first pixel whose centre lies at or past coordinate c.
int firstCentreFrom(float c) { return static_cast<int>(std::ceil(c - 0.5f)); }

}  // namespace

bool plainUprightQuad(const Vertex* vertices, const int* indices, PixelRect& pixels) {
  if (indices[3] != indices[0] || indices[4] != indices[2]) return false;
  const Vertex& a = vertices[indices[0]];
  const Vertex& b = vertices[indices[1]];
  const Vertex& c = vertices[indices[2]];
  const Vertex& d = vertices[indices[5]];
  // The first edge a to b may run horizontally (alongX) or vertically (alongY), so either winding
  // is accepted.
  const bool alongX = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
  const bool alongY = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
  if (!alongX && !alongY) return false;
  if (!sameColour(a.color, b.color) || !sameColour(a.color, c.color) || !sameColour(a.color, d.color)) return false;
  // a and c are opposite corners, so they alone give the bounds, even when mirrored.
  const float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
  const float y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
  // Far off coordinates would not fit in whole pixels: SDL's triangles clip them.
  constexpr float kReach = 1.0e7f;
  if (x0 < -kReach || x1 > kReach || y0 < -kReach || y1 > kReach) return false;
  pixels.x = firstCentreFrom(x0);
  pixels.y = firstCentreFrom(y0);
  // Edges 0.5 and 2.5 give 0 and 2, so pixels 0 and 1; a neighbour starting at 2.5 begins at pixel
  // 2, without overlap.
  pixels.width = std::max(0, firstCentreFrom(x1) - pixels.x);
  pixels.height = std::max(0, firstCentreFrom(y1) - pixels.y);
  return true;
}

}  // namespace platform
