// Sprites in the world: placement on their object, animation frames, text, registration.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/AnimatedSprite.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextSprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "render_fakes.h"

namespace {

using engine::ShaderPtr;
using engine::Vec2;

// The id is only a label to find in the recorded calls; no texture is created in the renderer.
ShaderPtr shaderOn(platform::TextureId id, int w = 64, int h = 32) {
  auto s = std::make_shared<engine::Shader>();
  auto t = std::make_shared<engine::Texture>();
  t->id = id;
  t->width = w;
  t->height = h;
  s->texture = t;
  return s;
}

// The centre of a drawn quad in screen pixels, projected by the default view (eye at
// (0, 0, 1000), 60 degrees) onto a 1000 x 1000 screen.
Vec2 centreOf(const fakes::DrawCall& call) {
  // A plain average of the corners, which also works for several quads in one call. The call must
  // have at least one vertex, or the division by zero spoils the result.
  Vec2 sum;
  for (const auto& v : call.vertices) sum = sum + Vec2{v.x, v.y};
  return sum * (1.0f / static_cast<float>(call.vertices.size()));
}

class SpriteTest : public ::testing::Test {
 protected:
  fakes::Renderer renderer;
  engine::RenderQueue queue{renderer};
  // Runs one whole frame for a single component. Clearing the earlier calls first lets a test draw
  // twice and judge the second frame alone.
  void draw(engine::Component& c) {
    renderer.calls.clear();
    queue.begin();
    c.collectDrawables(queue);
    queue.flush(nullptr, 1000, 1000);
  }
};

// The child sits at its parent's origin, so the sprite's world place is the parent's (100, 0) plus
// the turned offset (0, 50), which is (100, 50).
TEST_F(SpriteTest, SitsAtItsObjectWithTheOffsetTurned) {
  engine::ObjectPtr parent = engine::SceneObject::create("parent");
  engine::ObjectPtr child = engine::SceneObject::create("child");
  parent->addChild(child);
  parent->setPosition({100.0f, 0.0f, 0.0f});
  parent->setAngle(1.5707963f);  // a quarter turn: the offset (50, 0) points up
  auto* sprite = child->add(std::make_unique<engine::Sprite>());
  sprite->shader = shaderOn(1);
  sprite->size = {10.0f, 10.0f};
  sprite->offset = {50.0f, 0.0f};
  sprite->color = {1.0f, 0.5f, 0.5f, 0.8f};
  sprite->alpha = 0.5f;
  draw(*sprite);
  ASSERT_EQ(renderer.calls.size(), 1u);
  // Half the screen, 500 pixels, covers 1000 * tan(30 degrees) = 577.35 units, so a unit is about
  // 0.866 pixels. The centre is then expected near (586.6, 456.7); y is subtracted because screen
  // y runs down.
  const float scale = 500.0f / std::tan(30.0f * 3.14159265f / 180.0f) / 1000.0f;  // pixels per unit
  const Vec2 c = centreOf(renderer.calls[0]);
  EXPECT_NEAR(c.x, 500.0f + 100.0f * scale, 1e-2f);
  EXPECT_NEAR(c.y, 500.0f - 50.0f * scale, 1e-2f);
  // The colour's own alpha and the sprite's alpha multiply: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(renderer.calls[0].vertices[0].color.a, 0.4f);

  // A fully transparent sprite must produce no draw call at all, not an invisible one.
  sprite->alpha = 0.0f;
  draw(*sprite);
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(SpriteTest, ZeroSizeTakesTheTextureSize) {
  engine::ObjectPtr o = engine::SceneObject::create("o");
  auto* sprite = o->add(std::make_unique<engine::Sprite>());
  sprite->shader = shaderOn(1, 200, 100);
  draw(*sprite);
  ASSERT_EQ(renderer.calls.size(), 1u);
  const auto& v = renderer.calls[0].vertices;
  // Corners run top-left, top-right, bottom-right, bottom-left, so this is width over height. The
  // projection scale cancels out, leaving 200 / 100 = 2.
  EXPECT_NEAR((v[1].x - v[0].x) / (v[3].y - v[0].y), 2.0f, 1e-4f);
}

TEST(AnimatedSprite, PlaysLoopingAndOneShotAnimations) {
  const ShaderPtr a = shaderOn(1), b = shaderOn(2);
  auto makeAnim = [&](bool loop) {
    auto anim = std::make_shared<engine::Animation>();
    anim->frames = {{a, 0.5f}, {b, 0.25f}};
    anim->loop = loop;
    return anim;
  };
  struct Step {
    float advance;
    ShaderPtr shown;
    bool playing;
  };
  struct Case {
    bool loop;
    std::vector<Step> steps;
  };
  // Advances add up within a case; frame a lasts until 0.5 and b until 0.75. Looping: 0.6 shows b,
  // 0.8 wraps to 0.05 and shows a, and a further 0.75 is one full round back to a. One-shot: 0.7
  // shows b, 0.8 is past the end, so playing turns false and b stays.
  const Case cases[] = {
      {true, {{0.0f, a, true}, {0.6f, b, true}, {0.2f, a, true}, {0.75f, a, true}}},
      {false, {{0.4f, a, true}, {0.3f, b, true}, {0.1f, b, false}, {1.0f, b, false}}},
  };
  for (const Case& c : cases) {
    engine::AnimatedSprite sprite;
    sprite.setAnimation(makeAnim(c.loop));
    EXPECT_FLOAT_EQ(sprite.duration(), 0.75f);
    sprite.play();
    for (const Step& s : c.steps) {
      sprite.advance(s.advance);
      EXPECT_EQ(sprite.currentShader(), s.shown) << "loop " << c.loop << " after " << s.advance;
      EXPECT_EQ(sprite.playing, s.playing);
    }
  }
}

TEST(AnimatedSprite, StoppedDoesNotAdvanceAndRestartBeginsAgain) {
  const ShaderPtr a = shaderOn(1), b = shaderOn(2);
  auto anim = std::make_shared<engine::Animation>();
  anim->frames = {{a, 0.5f}, {b, 0.5f}};
  anim->loop = false;
  engine::AnimatedSprite sprite;
  sprite.setAnimation(anim);
  // Had this time counted, 0.7 would already be past the first frame's 0.5 and show b.
  sprite.advance(0.7f);
  EXPECT_EQ(sprite.currentShader(), a);  // not playing yet
  sprite.restart();
  sprite.advance(0.7f);
  EXPECT_EQ(sprite.currentShader(), b);
  // Restarting from the second frame must show the first one at once, with no advance() in
  // between.
  sprite.restart();
  EXPECT_EQ(sprite.currentShader(), a);
  EXPECT_TRUE(sprite.playing);
}

TEST_F(SpriteTest, TextSpriteFillsItsHeightCentredOnItsPlace) {
  platform::GlyphAtlas atlas;
  atlas.width = 64;
  atlas.height = 16;
  atlas.lineHeight = 16;
  // Each cell is 8 wide but advances the pen by 10, so two glyphs measure 20 while the last cell
  // ends at 18.
  atlas.glyphs = {{U'+', 0, 0, 8, 16, 10}, {U'5', 8, 0, 8, 16, 10}};
  auto font = std::make_shared<engine::Font>(atlas, std::make_shared<engine::Texture>());
  engine::ObjectPtr o = engine::SceneObject::create("label");
  auto* text = o->add(std::make_unique<engine::TextSprite>());
  text->setFont(font);
  text->text = "+5";
  text->size = {128.0f, 64.0f};  // 20 x 16 natural: scale 4 fills the height, 80 wide
  draw(*text);
  ASSERT_EQ(renderer.calls.size(), 1u);  // both glyphs share the atlas: one call
  const auto& v = renderer.calls[0].vertices;
  ASSERT_EQ(v.size(), 8u);
  const Vec2 c = centreOf(renderer.calls[0]);
  // The 80-wide line starts at -40, so the scaled cells span -40 to -8 and 0 to 32. Their corners
  // average -4 units, not 0, hence the shift of 4 * 0.866 pixels to the left.
  EXPECT_NEAR(c.x, 500.0f - 4.0f * 0.866f, 0.1f);  // the last glyph's advance is past its cell
  EXPECT_NEAR(c.y, 500.0f, 1e-2f);
  EXPECT_EQ(renderer.calls[0].blend, platform::Blend::Alpha);
}

TEST(RenderComponents, MembersAreSetByNameIncludingTheBase) {
  engine::ComponentRegistry registry;
  engine::registerRenderComponents(registry);
  for (const char* name : {"Sprite", "TextSprite", "AnimatedSprite", "Camera"}) EXPECT_TRUE(registry.has(name));
  auto text = registry.make<engine::TextSprite>("TextSprite");
  EXPECT_TRUE(registry.set(*text, "size", engine::Vec2{128.0f, 64.0f}));
  EXPECT_TRUE(registry.set(*text, "text", std::string("hi")));
  // The registry takes the number as a double and stores it in an integer member.
  EXPECT_TRUE(registry.set(*text, "fontSize", 48.0));
  EXPECT_TRUE(registry.set(*text, "color", engine::Vec4{1.0f, 0.7f, 0.0f, 1.0f}));
  EXPECT_EQ(text->size, (Vec2{128.0f, 64.0f}));
  EXPECT_EQ(text->text, "hi");
  EXPECT_EQ(text->fontSize, 48);
  // A name that belongs to another component is refused with false, not stored or ignored
  // silently.
  EXPECT_FALSE(registry.set(*text, "fov", 30.0));
  auto camera = registry.create("Camera");
  EXPECT_TRUE(registry.set(*camera, "fov", 45.0));
  // The pointer from as<double>() is dereferenced directly, so the value must be held as a double.
  // Exact comparison works because 45 has no rounding in float or double.
  EXPECT_EQ(*registry.get(*camera, "fov").as<double>(), 45.0);
}

}  // namespace
