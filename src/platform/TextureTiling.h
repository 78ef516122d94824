#pragma once
// Splitting of textured triangles whose texture coordinates leave 0..1. SDL's geometry call
// neither repeats nor reliably clamps such coordinates, so the renderer cuts each triangle at the
// texture's tile lines and gives every piece coordinates inside 0..1: shifted by whole tiles for
// a repeating texture, held at the edge for a clamped one.

#include <vector>

#include "platform/Platform.h"

namespace platform {

// True when every vertex referenced by indices has u and v within 0..1.
bool textureCoordinatesInRange(const Vertex* vertices, const int* indices, int indexCount);

// Appends to out the pieces of the indexed triangles (three vertices per triangle, no indices),
// every texture coordinate within 0..1. Indices must lie within vertexCount. A triangle spanning
// more than maxTiles tiles is drawn clamped instead (its coordinates held to 0..1), so a wild
// coordinate cannot stall the frame; tooManyTiles is then set.
void splitAtTextureTiles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, bool repeat,
                         std::vector<Vertex>& out, bool* tooManyTiles = nullptr, int maxTiles = 4096);

}  // namespace platform
