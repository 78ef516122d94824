#pragma once
// The world-space draw list of one frame. Drawables add quads and triangles; at the end of the
// frame the queue sorts them by their shader's draw order (then by z, far first, then by the
// order they were added, so equal keys keep a stable, deterministic order), projects them
// through the active camera and hands them to the platform renderer. Debug lines come last.
// Its lists keep their room from frame to frame: a steady frame allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "platform/Platform.h"

namespace engine {

class Camera;

struct UvRect {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// A vertex in world units (x, y on the plane of its batch's z).
struct WorldVertex {
  float x = 0.0f, y = 0.0f;
  platform::Color color;
  float u = 0.0f, v = 0.0f;
};

class RenderQueue {
 public:
  explicit RenderQueue(platform::Renderer& renderer) : renderer_(renderer) {}

  void begin();
  // A textured quad centred at center (world units, z for depth), size in world units, turned
  // by angle radians about its centre.
  void addQuad(const ShaderPtr& shader, Vec3 center, Vec2 size, float angle, platform::Color color,
               UvRect uv = {});
  // Triangles in world units on the plane z.
  void addTriangles(const ShaderPtr& shader, float z, const std::vector<WorldVertex>& vertices,
                    const std::vector<int>& indices);
  // A debug polyline in world units, drawn over everything.
  void addLine(const std::vector<Vec2>& points, bool closed, platform::Color color);
  // Sorts, projects through the camera onto a screen of the given pixel size and draws.
  void flush(const Camera* camera, int screenWidth, int screenHeight);
  std::size_t itemCount() const { return items_.size(); }

 private:
  // One drawable: its vertices and indices are ranges of the frame's shared lists (indices
  // counted from its first vertex).
  struct Item {
    ShaderPtr shader;
    float z = 0.0f;
    std::uint32_t firstVertex = 0, vertexCount = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;
  };
  // Draw order, z and the order of adding packed so that sorting compares two integers.
  struct SortKey {
    std::uint64_t orderAndDepth = 0;
    std::uint32_t sequence = 0;
    friend bool operator<(const SortKey& a, const SortKey& b) {
      return a.orderAndDepth != b.orderAndDepth ? a.orderAndDepth < b.orderAndDepth : a.sequence < b.sequence;
    }
  };
  struct Line {
    std::uint32_t firstPoint = 0, pointCount = 0;
    bool closed = false;
    platform::Color color;
  };
  void addItem(const ShaderPtr& shader, float z, std::uint32_t firstVertex, std::uint32_t firstIndex);
  void drawBatch();

  platform::Renderer& renderer_;
  std::vector<Item> items_;
  std::vector<WorldVertex> itemVertices_;
  std::vector<int> itemIndices_;
  std::vector<Line> lines_;
  std::vector<Vec2> linePoints_;
  std::vector<SortKey> order_;
  // The batch being built for the renderer.
  std::vector<platform::Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  platform::TextureId batchTexture_ = 0;
  platform::Blend batchBlend_ = platform::Blend::None;
};

}  // namespace engine
