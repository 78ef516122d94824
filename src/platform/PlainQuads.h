#pragma once
// Upright quads of one colour without a texture, drawn as filled rectangles. SDL's software
// renderer fills a blended triangle through a temporary surface the size of the triangle's
// bounds: a fade over the whole screen allocates, clears and blends two screens. A filled
// rectangle is blended straight into the frame.

#include "platform/Platform.h"

namespace platform {

// Whole pixels: from (x, y), width x height (either may be 0: nothing).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Whether the six indices at `indices` are an upright quad of one colour (triangles a, b, c and
// a, c, d of an axis-aligned rectangle whose four corners have the same colour); then `pixels`
// holds the pixels whose centres lie inside the rectangle (its left and top edges counted in, its
// right and bottom edges not). These are the pixels SDL's software renderer covers with the two
// triangles when the corners lie on whole or half pixels; elsewhere its triangles' edges may fall
// a pixel or two to either side, and their diagonal seam may miss a pixel. Texture coordinates are not
// looked at.
bool plainUprightQuad(const Vertex* vertices, const int* indices, PixelRect& pixels);

}  // namespace platform
