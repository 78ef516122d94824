#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

#include "engine/render/Camera.h"
#include "engine/render/UvTransform.h"

namespace engine {

namespace {
// Geometry closer to the eye than this (or behind it) is not drawn.
constexpr float kNearDepth = 1.0f;
// Debug lines are this many pixels wide.
constexpr float kLineWidth = 2.0f;

void transformUvs(const Shader& shader, std::vector<WorldVertex>& vertices) {
  if (shader.texCoordGen) {
    // Tiled ground: one texture repeat per texture size in world units, v growing downward.
    const float w = shader.texture && shader.texture->width > 0 ? static_cast<float>(shader.texture->width) : 1.0f;
    const float h = shader.texture && shader.texture->height > 0 ? static_cast<float>(shader.texture->height) : 1.0f;
    for (auto& v : vertices) {
      v.u = v.x / w;
      v.v = -v.y / h;
    }
  }
  for (auto& v : vertices) applyUvTransform(shader, v.u, v.v);
}
}  // namespace

void RenderQueue::begin() {
  items_.clear();
  lines_.clear();
  sequence_ = 0;
}

void RenderQueue::addQuad(const ShaderPtr& shader, Vec3 center, Vec2 size, float angle, platform::Color color,
                          UvRect uv) {
  if (!shader || !shader->visible) return;
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  // Top-left, top-right, bottom-right, bottom-left: v grows downward as in the texture.
  const Vec2 corners[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
  const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  Item item;
  item.shader = shader;
  item.z = center.z;
  item.sequence = sequence_++;
  item.vertices.reserve(4);
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = rotate(corners[i], angle);
    item.vertices.push_back({center.x + p.x, center.y + p.y, color, us[i], vs[i]});
  }
  item.indices = {0, 1, 2, 0, 2, 3};
  transformUvs(*shader, item.vertices);
  items_.push_back(std::move(item));
}

void RenderQueue::addTriangles(const ShaderPtr& shader, float z, const std::vector<WorldVertex>& vertices,
                               const std::vector<int>& indices) {
  if (!shader || !shader->visible || indices.empty()) return;
  assert(std::all_of(indices.begin(), indices.end(),
                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertices.size(); }));
  Item item;
  item.shader = shader;
  item.z = z;
  item.sequence = sequence_++;
  item.vertices = vertices;
  item.indices = indices;
  transformUvs(*shader, item.vertices);
  items_.push_back(std::move(item));
}

void RenderQueue::addLine(const std::vector<Vec2>& points, bool closed, platform::Color color) {
  if (points.size() < 2) return;
  lines_.push_back({points, closed, color});
}

void RenderQueue::flush(const Camera* camera, int screenWidth, int screenHeight) {
  CameraView view;
  if (camera && camera->object()) {
    view = camera->view(screenWidth, screenHeight);
  } else {
    view.screenWidth = static_cast<float>(screenWidth);
    view.screenHeight = static_cast<float>(screenHeight);
  }

  std::vector<std::size_t> order(items_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    const Item& x = items_[a];
    const Item& y = items_[b];
    if (x.shader->order != y.shader->order) return x.shader->order < y.shader->order;
    if (x.z != y.z) return x.z < y.z;  // far (more negative z) first
    return x.sequence < y.sequence;
  });

  // Consecutive items with the same texture and blend go to the renderer as one call.
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
  platform::TextureId batchTexture = 0;
  platform::Blend batchBlend = platform::Blend::None;
  auto drawBatch = [&] {
    if (!indices.empty())
      renderer_.drawTriangles(batchTexture, batchBlend, vertices.data(), static_cast<int>(vertices.size()),
                              indices.data(), static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
  };
  for (std::size_t index : order) {
    const Item& item = items_[index];
    if (view.depthOf(item.z) < kNearDepth) continue;
    const platform::TextureId texture = item.shader->texture ? item.shader->texture->id : 0;
    if (texture != batchTexture || item.shader->blend != batchBlend) {
      drawBatch();
      batchTexture = texture;
      batchBlend = item.shader->blend;
    }
    const int base = static_cast<int>(vertices.size());
    for (const WorldVertex& v : item.vertices) {
      const Vec2 s = view.worldToScreen({v.x, v.y, item.z});
      vertices.push_back({s.x, s.y, v.color, v.u, v.v});
    }
    for (int i : item.indices) indices.push_back(base + i);
  }
  drawBatch();

  if (view.depthOf(0.0f) >= kNearDepth) {
    batchTexture = 0;
    batchBlend = platform::Blend::Alpha;
    for (const Line& line : lines_) {
      const std::size_t n = line.points.size();
      const std::size_t segments = line.closed ? n : n - 1;
      for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = view.worldToScreen({line.points[i].x, line.points[i].y, 0.0f});
        const Vec2 b = view.worldToScreen({line.points[(i + 1) % n].x, line.points[(i + 1) % n].y, 0.0f});
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0.0f) continue;
        const float nx = -dy / length * kLineWidth * 0.5f, ny = dx / length * kLineWidth * 0.5f;
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({a.x + nx, a.y + ny, line.color, 0.0f, 0.0f});
        vertices.push_back({b.x + nx, b.y + ny, line.color, 0.0f, 0.0f});
        vertices.push_back({b.x - nx, b.y - ny, line.color, 0.0f, 0.0f});
        vertices.push_back({a.x - nx, a.y - ny, line.color, 0.0f, 0.0f});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
      }
    }
    drawBatch();
  }
  items_.clear();
  lines_.clear();
}

}  // namespace engine
