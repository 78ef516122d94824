/*
 * Gathers a frame's geometry in shared vertex and index lists, then draws it in sorted order. The
 * add methods append world-space data, and addItem records which ranges belong to the new item. On
 * flush only small keys are sorted, and each item is then projected and copied into the current
 * batch. drawBatch sends that batch and empties it whenever the texture or blend changes. Debug
 * lines follow as one last batch, and the queue ends up empty for the next frame.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/UvTransform.h"

namespace engine {

namespace {
// Geometry closer to the eye than this (or behind it) is not drawn.
constexpr float kNearDepth = 1.0f;
// Debug lines are this many pixels wide.
constexpr float kLineWidth = 2.0f;

// Generated coordinates replace those the caller gave, and the shader's own transform then applies
// to either kind. With a 200 by 200 texture, the world point (300, -100) gets u = 1.5 and v = 0.5.
void transformUvs(const Shader& shader, WorldVertex* vertices, std::size_t count) {
  if (shader.texCoordGen) {
    // Tiled ground: one texture repeat per texture size in world units, v growing downward.
    const float w = shader.texture && shader.texture->width > 0 ? static_cast<float>(shader.texture->width) : 1.0f;
    // A missing texture or a zero size divides by 1 instead of 0.
    const float h = shader.texture && shader.texture->height > 0 ? static_cast<float>(shader.texture->height) : 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
      vertices[i].u = vertices[i].x / w;
      vertices[i].v = -vertices[i].y / h;
    }
  }
  for (std::size_t i = 0; i < count; ++i) applyUvTransform(shader, vertices[i].u, vertices[i].v);
}

// The draw order in the high half and z in the low half, each as an unsigned number that sorts
// as the signed one: far (more negative z) first.
std::uint64_t orderAndDepth(int order, float z) {
  // Flipping the top bit moves negative orders below positive ones: -1 becomes 0x7FFFFFFF and 0
  // becomes 0x80000000.
  const std::uint32_t o = static_cast<std::uint32_t>(order) ^ 0x80000000u;
  std::uint32_t bits = 0;
  const float depth = z + 0.0f;  // -0 sorts with +0, as the two compare equal
  std::memcpy(&bits, &depth, sizeof bits);
  // Float bits already sort by magnitude, so positives only need the top bit set, while negatives
  // are inverted because a larger magnitude must come first. For example, -1 (0xBF800000) becomes
  // 0x407FFFFF and 1 (0x3F800000) becomes 0xBF800000.
  bits = (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
  return (static_cast<std::uint64_t>(o) << 32) | bits;
}
}  // namespace

void RenderQueue::begin() {
  items_.clear();
  itemVertices_.clear();
  itemIndices_.clear();
  lines_.clear();
  linePoints_.clear();
}

// Call this right after appending the item's geometry: the counts run from the given starts to the
// current ends of the lists, so anything appended in between would join this item.
void RenderQueue::addItem(const ShaderPtr& shader, float z, std::uint32_t firstVertex, std::uint32_t firstIndex) {
  Item& item = items_.emplace_back();
  item.shader = shader;
  item.z = z;
  item.firstVertex = firstVertex;
  item.vertexCount = static_cast<std::uint32_t>(itemVertices_.size()) - firstVertex;
  item.firstIndex = firstIndex;
  item.indexCount = static_cast<std::uint32_t>(itemIndices_.size()) - firstIndex;
  // Texture coordinates are fixed here, when the item is added, whereas the shader's order,
  // texture and blend are read at flush.
  transformUvs(*shader, itemVertices_.data() + firstVertex, item.vertexCount);
}

void RenderQueue::addQuad(const ShaderPtr& shader, Vec3 center, Vec2 size, float angle, platform::Color color,
                          UvRect uv) {
  if (!shader || !shader->visible) return;
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  // Top-left, top-right, bottom-right, bottom-left: v grows downward as in the texture.
  const Vec2 corners[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
  const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  const float c = angle != 0.0f ? std::cos(angle) : 1.0f;
  const float s = angle != 0.0f ? std::sin(angle) : 0.0f;
  const auto firstVertex = static_cast<std::uint32_t>(itemVertices_.size());
  const auto firstIndex = static_cast<std::uint32_t>(itemIndices_.size());
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = angle != 0.0f ? Vec2{corners[i].x * c - corners[i].y * s, corners[i].x * s + corners[i].y * c}
                                 : corners[i];
    itemVertices_.push_back({center.x + p.x, center.y + p.y, color, us[i], vs[i]});
  }
  // These indices count from the quad's own first vertex; flush shifts them to the batch.
  for (int k : {0, 1, 2, 0, 2, 3}) itemIndices_.push_back(k);
  addItem(shader, center.z, firstVertex, firstIndex);
}

void RenderQueue::addTriangles(const ShaderPtr& shader, float z, const std::vector<WorldVertex>& vertices,
                               const std::vector<int>& indices) {
  if (!shader || !shader->visible || indices.empty()) return;
  assert(std::all_of(indices.begin(), indices.end(),
                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertices.size(); }));
  const auto firstVertex = static_cast<std::uint32_t>(itemVertices_.size());
  const auto firstIndex = static_cast<std::uint32_t>(itemIndices_.size());
  itemVertices_.insert(itemVertices_.end(), vertices.begin(), vertices.end());
  itemIndices_.insert(itemIndices_.end(), indices.begin(), indices.end());
  addItem(shader, z, firstVertex, firstIndex);
}

void RenderQueue::addLine(const std::vector<Vec2>& points, bool closed, platform::Color color) {
  // flush counts n - 1 segments for an open line in an unsigned type, so an empty line would wrap
  // to a huge count.
  if (points.size() < 2) return;
  lines_.push_back({static_cast<std::uint32_t>(linePoints_.size()), static_cast<std::uint32_t>(points.size()), closed,
                    color});
  linePoints_.insert(linePoints_.end(), points.begin(), points.end());
}

void RenderQueue::drawBatch() {
  // Flush calls this at each state change, even before anything has been batched, so an empty
  // batch must send nothing.
  if (!batchIndices_.empty())
    renderer_.drawTriangles(batchTexture_, batchBlend_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                            batchIndices_.data(), static_cast<int>(batchIndices_.size()));
  batchVertices_.clear();
  batchIndices_.clear();
}

void RenderQueue::flush(const Camera* camera, int screenWidth, int screenHeight) {
  CameraView view;
  if (camera && camera->object()) {
    view = camera->view(screenWidth, screenHeight);
  } else {
    // Without a usable camera the default view remains: an eye at (0, 0, 1000) with a 60 degree
    // field of view.
    view.screenWidth = static_cast<float>(screenWidth);
    view.screenHeight = static_cast<float>(screenHeight);
  }
  const float focalLength = view.focalLength();

  order_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i)
    order_.push_back({orderAndDepth(items_[i].shader->order, items_[i].z), static_cast<std::uint32_t>(i)});
  // The sequence makes every key distinct, so this sort gives the one stable order.
  std::sort(order_.begin(), order_.end());

  // Consecutive items with the same texture and blend go to the renderer as one call.
  batchTexture_ = 0;
  batchBlend_ = platform::Blend::None;
  for (const SortKey& key : order_) {
    const Item& item = items_[key.sequence];
    const float depth = view.depthOf(item.z);
    // An item lies on one z plane, so it is kept or dropped whole. With the eye at 1000, an item
    // at z = 999.5 has depth 0.5 and is dropped. Testing this before the batch check keeps a
    // dropped item from splitting a batch.
    if (depth < kNearDepth) continue;
    const platform::TextureId texture = item.shader->texture ? item.shader->texture->id : 0;
    if (texture != batchTexture_ || item.shader->blend != batchBlend_) {
      drawBatch();
      batchTexture_ = texture;
      batchBlend_ = item.shader->blend;
    }
    const int base = static_cast<int>(batchVertices_.size());
    // At 90 degrees on a 1024 pixel high screen the focal length is 512, so an item 1000 units
    // away is drawn at 0.512 pixels per unit.
    const float scale = focalLength / depth;
    for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
      const WorldVertex& v = itemVertices_[item.firstVertex + i];
      const Vec2 s = view.planeToScreen(v.x, v.y, scale);
      batchVertices_.push_back({s.x, s.y, v.color, v.u, v.v});
    }
    // Shifts the item's indices past the vertices already batched: a second quad has base 4 and
    // uses 4, 5, 6, 4, 6, 7.
    for (std::uint32_t i = 0; i < item.indexCount; ++i) batchIndices_.push_back(base + itemIndices_[item.firstIndex + i]);
  }
  drawBatch();

  // Lines lie on the plane z = 0, so they need the eye at least kNearDepth in front of it.
  if (view.depthOf(0.0f) >= kNearDepth) {
    batchTexture_ = 0;
    batchBlend_ = platform::Blend::Alpha;
    const float scale = focalLength / view.depthOf(0.0f);
    for (const Line& line : lines_) {
      const Vec2* points = linePoints_.data() + line.firstPoint;
      const std::size_t n = line.pointCount;
      // A closed line has one more segment, from the last point back to the first through the
      // modulo below: three points give 3 segments closed and 2 open.
      const std::size_t segments = line.closed ? n : n - 1;
      for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = view.planeToScreen(points[i].x, points[i].y, scale);
        const Vec2 b = view.planeToScreen(points[(i + 1) % n].x, points[(i + 1) % n].y, scale);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Repeated points have no direction, and the normal below would divide by zero.
        if (length <= 0.0f) continue;
        // The normal is scaled to half the line width. A segment with dx = 10 and dy = 0 gets (0,
        // 1), so its quad reaches one pixel to either side.
        const float nx = -dy / length * kLineWidth * 0.5f, ny = dx / length * kLineWidth * 0.5f;
        const int base = static_cast<int>(batchVertices_.size());
        batchVertices_.push_back({a.x + nx, a.y + ny, line.color, 0.0f, 0.0f});
        batchVertices_.push_back({b.x + nx, b.y + ny, line.color, 0.0f, 0.0f});
        batchVertices_.push_back({b.x - nx, b.y - ny, line.color, 0.0f, 0.0f});
        batchVertices_.push_back({a.x - nx, a.y - ny, line.color, 0.0f, 0.0f});
        for (int k : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + k);
      }
    }
    drawBatch();
  }
  // Clearing the items also releases their shader references, which would otherwise keep the
  // shaders counted as in use.
  begin();
}

}  // namespace engine
