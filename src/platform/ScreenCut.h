#pragma once
// Cutting quads to the screen before the software renderer scales them. SDL's software renderer
// draws an upright textured rectangle as a scaled copy, and a scaled copy that crosses the
// screen's edge is stretched whole before it is clipped: a background twice the screen's size
// costs four screens of stretching. Cut to the screen first, only what shows is stretched.

#include <vector>

#include "platform/Platform.h"

namespace platform {

// Writes the indexed triangles to outVertices and outIndices with every upright quad (two
// triangles a, b, c and a, c, d of an axis-aligned rectangle of one colour whose texture
// coordinates run along its sides) that crosses the screen's edge cut to the screen, and every
// such quad wholly off the screen left out; other triangles pass as they are. Cuts fall on whole
// texels of a texture textureWidth x textureHeight (0 x 0: no texture), so the texels drawn are
// the uncut quad's; the cut quad then reaches a pixel past the screen and by less than a texel
// more (a quad without a texture, by the pixel). Returns
// false, with nothing written, when no quad needs cutting (draw the input as it is).
bool cutQuadsToScreen(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, float screenWidth,
                      float screenHeight, int textureWidth, int textureHeight, std::vector<Vertex>& outVertices,
                      std::vector<int>& outIndices);

}  // namespace platform
