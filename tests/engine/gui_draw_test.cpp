// The GUI and the camera inside an engine over a recording platform: what reaches the
// renderer, fonts made through the platform, buttons over real input, camera conversions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextSprite.h"
#include "engine/render/Textures.h"
#include "engine/scene/SceneObject.h"
#include "render_fakes.h"

namespace {

using engine::Vec2;

// A texture id of 0 leaves the shader without a texture, which the tests use for plain colour.
// Other ids need no real texture behind them: they only have to turn up again in the recorded draw
// calls.
engine::ShaderPtr shaderOn(platform::TextureId id, platform::Blend blend = platform::Blend::Alpha) {
  auto s = std::make_shared<engine::Shader>();
  if (id != 0) {
    auto t = std::make_shared<engine::Texture>();
    t->id = id;
    s->texture = t;
  }
  s->blend = blend;
  return s;
}

// Runs a real engine over a fake platform that records draw calls, font patterns and events. A
// test usually calls nextFrame, sends touches, draws through the GUI and then reads calls().
class GuiDrawTest : public ::testing::Test {
 protected:
  GuiDrawTest() {
    // The face map is in place before the engine exists, so it is found whenever the fonts first
    // look for it.
    platform.fakeFiles().files["fonts/faces.json"] = R"({"Kronika": "Comfortaa:bold"})";
    engine = std::make_unique<engine::Engine>(platform);
    // The 640 x 1136 screen: 1024 x 1817.6 GUI units, 0.625 pixels each.
    engine->gui().setUiDimensions(0.0f, 0.0f, 1024.0f, 1817.6f);
    engine->gui().setViewport(0.0f, 0.0f, 640.0f, 1136.0f);
  }
  // This is the renderer's live record, not a copy: further drawing adds to it, and references to
  // its entries do not outlast a clear.
  std::vector<fakes::DrawCall>& calls() { return platform.fakeRenderer().calls; }
  // Takes a GUI point and converts it, because input events carry screen positions. It hands the
  // event straight to the input, so the touch counts at once without running a frame. Call it
  // after nextFrame, which begins a new frame of input.
  void touch(int id, platform::TouchPhase phase, Vec2 gui) {
    platform::Event e;
    e.kind = platform::Event::Kind::Touch;
    e.touchId = id;
    e.phase = phase;
    const Vec2 s = engine->gui().guiToScreen(gui);
    e.x = s.x;
    e.y = s.y;
    engine->input().handle(e);
  }
  // Starts the input's frame before the GUI's, as a frame without the engine's loop needs both,
  // and empties the record so that a test counts just the calls it makes afterwards.
  void nextFrame() {
    engine->input().beginFrame();
    engine->gui().beginFrame();
    calls().clear();
  }
  // Declared before the engine, which is built on it: members are destroyed in reverse order, so
  // the engine goes first while its platform is still there.
  fakes::Platform platform;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(GuiDrawTest, RectanglesMapToScreenPixelsInTheCurrentColour) {
  engine::Gui& gui = engine->gui();
  gui.beginFrame();
  gui.pushColor(1.0f, 0.5f, 0.25f, 0.5f);
  // This rectangle covers the whole UI space, from -512 to 512 and from -908.8 to 908.8, so its
  // corners must land on pixels (0, 0) and (640, 1136).
  gui.rect(-512.0f, -908.8f, 1024.0f, 1817.6f, shaderOn(3));
  gui.rect(0.0f, 0.0f, 160.0f, 16.0f, shaderOn(0, platform::Blend::None));  // plain colour
  // A null shader and the shader named none both draw nothing, which is why four rectangles leave
  // two calls.
  gui.rect(0.0f, 0.0f, 10.0f, 10.0f, nullptr);
  gui.rect(0.0f, 0.0f, 10.0f, 10.0f, engine->shaders().none());
  gui.popColor();
  ASSERT_EQ(calls().size(), 2u);
  const auto& full = calls()[0].vertices;
  // Vertex 0 is the top-left corner and vertex 2 the one diagonally opposite; the size checks in
  // these tests rely on that order.
  EXPECT_NEAR(full[0].x, 0.0f, 1e-3f);
  EXPECT_NEAR(full[0].y, 0.0f, 1e-3f);
  EXPECT_NEAR(full[2].x, 640.0f, 1e-3f);
  EXPECT_NEAR(full[2].y, 1136.0f, 1e-3f);
  EXPECT_FLOAT_EQ(full[0].color.g, 0.5f);
  EXPECT_FLOAT_EQ(full[0].color.a, 0.5f);
  EXPECT_EQ(calls()[0].texture, 3u);
  EXPECT_EQ(calls()[1].texture, 0u);
  EXPECT_EQ(calls()[1].blend, platform::Blend::None);
  // 160 units at 0.625 pixels each are 100 pixels.
  EXPECT_NEAR(calls()[1].vertices[2].x - calls()[1].vertices[0].x, 100.0f, 1e-3f);

  gui.beginFrame();  // a new frame starts white
  EXPECT_FLOAT_EQ(gui.color().b, 1.0f);
}

TEST_F(GuiDrawTest, RotatedRectanglesTurnAboutTheirCentre) {
  // The first two arguments are the centre, not a corner: the middle is expected at pixel 320,
  // which is GUI x 0. A quarter turn swaps the sides, so 200 x 100 units cover 62.5 pixels across
  // and 125 down.
  engine->gui().rectRotated(0.0f, 0.0f, 200.0f, 100.0f, 1.5707963f, shaderOn(1));
  ASSERT_EQ(calls().size(), 1u);
  // The vertex order after a turn does not matter here, since the test only takes the bounds of
  // the four corners.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& v : calls()[0].vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(maxX - minX, 100.0f * 0.625f, 1e-2f);
  EXPECT_NEAR(maxY - minY, 200.0f * 0.625f, 1e-2f);
  EXPECT_NEAR((minX + maxX) * 0.5f, 320.0f, 1e-2f);
}

TEST_F(GuiDrawTest, FontsComeFromTheFaceMapAndDrawTheirGlyphs) {
  engine::FontPtr font = engine::Font::create(platform, engine->textures(), "ab ", "Kronika", 30);
  ASSERT_TRUE(font->texture());
  EXPECT_EQ(platform.patterns.back(), "Comfortaa:bold");
  // A face missing from the map falls back to the bold sans pattern instead of failing.
  engine::Font::create(platform, engine->textures(), "ab", "Nope", 30);
  EXPECT_EQ(platform.patterns.back(), "sans:bold");
  // A size of 0 still returns a font object, but an empty one, so callers get no null.
  EXPECT_TRUE(engine::Font::create(platform, engine->textures(), "ab", "Kronika", 0)->empty());

  engine::Gui& gui = engine->gui();
  gui.setFont(font);
  gui.pushFontScale(2.0f);
  EXPECT_FLOAT_EQ(font->scale(), 2.0f);
  // Three known characters of 10 units at scale 2 give a width of 60, and the 20-unit line gives
  // 40. The unknown z adds no width.
  const Vec2 size = gui.measureText("a bz");  // z is not in the set
  EXPECT_FLOAT_EQ(size.x, 60.0f);
  EXPECT_FLOAT_EQ(size.y, 40.0f);
  gui.text(0.0f, 0.0f, "a bz");
  ASSERT_EQ(calls().size(), 1u);  // the whole text in one call
  EXPECT_EQ(calls()[0].texture, font->texture()->id);
  EXPECT_EQ(calls()[0].blend, platform::Blend::Alpha);
  // Four vertices a glyph: the blank takes a cell of its own, while z takes none.
  ASSERT_EQ(calls()[0].vertices.size(), 12u);  // a, the blank's cell, b
  // Vertex 8 is the first corner of b, the third glyph. Two cells of 20 units precede it, so it
  // lies 25 pixels right of the screen's middle.
  EXPECT_NEAR(calls()[0].vertices[8].x, 320.0f + 40.0f * 0.625f, 1e-3f);
  gui.popFontScale();
}

// A font with one glyph "H", 10 wide in a 20-high line, inking rows 4 to 13.
engine::FontPtr capitalFont(engine::Engine& engine) {
  platform::GlyphAtlas atlas;
  atlas.width = 10;
  atlas.height = 20;
  atlas.lineHeight = 20;
  atlas.rgba.assign(10 * 20 * 4, 0);
  // Sets the alpha byte of one pixel, column 5, in rows 4 to 13 and leaves the rest clear. The ink
  // reaches from edge 4 to edge 14, so the middle of the capitals is 9.
  for (int row = 4; row < 14; ++row) atlas.rgba[(static_cast<std::size_t>(row) * 10 + 5) * 4 + 3] = 255;
  atlas.glyphs = {{U'H', 0, 0, 10, 20, 10}};
  return std::make_shared<engine::Font>(atlas, engine.textures().make(10, 20, atlas.rgba.data()));
}

TEST_F(GuiDrawTest, RectanglesOnPixelsMeetTheirNeighboursOnWholePixels) {
  engine::Gui& gui = engine->gui();
  const auto plain = shaderOn(1);
  nextFrame();
  // 0.625 pixels a unit: -100.3 falls on pixel 505.3, 0.5 on 568.3.
  gui.rectOnPixels(-100.3f, -640.0f, 200.0f, 640.5f, plain);
  // The first rectangle ends at -640 + 640.5 = 0.5, just where this one starts. Both edges lie at
  // pixel 568.3125 and must round to the same whole pixel, or a gap or an overlap would show.
  gui.rectOnPixels(-100.3f, 0.5f, 200.0f, 300.0f, plain);
  ASSERT_EQ(calls().size(), 2u);
  for (const fakes::DrawCall& call : calls())
    for (const platform::Vertex& v : call.vertices) {
      EXPECT_NEAR(v.x, std::round(v.x), 1e-3f);
      EXPECT_NEAR(v.y, std::round(v.y), 1e-3f);
    }
  EXPECT_NEAR(calls()[0].vertices[2].y, calls()[1].vertices[0].y, 1e-3f) << "the two meet";
  nextFrame();
  // Half a unit is 0.3125 pixels: the edges at 320 and 320.3125 both round to 320, which leaves no
  // width to draw.
  gui.rectOnPixels(0.0f, 0.0f, 0.5f, 0.5f, plain);
  EXPECT_TRUE(calls().empty()) << "less than a pixel rounds to nothing";
}

TEST_F(GuiDrawTest, LabelsAreCentredByTheirCapitals) {
  engine::Gui& gui = engine->gui();
  const engine::FontPtr font = capitalFont(*engine);
  // The position worked out below rests on this value, so the test stops here if it differs.
  ASSERT_FLOAT_EQ(font->capitalsMiddle(), 9.0f);
  gui.setFont(font);
  font->setScale(2.0f);
  nextFrame();
  gui.label(100.0f, 300.0f, 200.0f, 100.0f, "HH");
  ASSERT_EQ(calls().size(), 1u);
  // 40 wide: from 180; the capitals' middle (9 at scale 2) on the rectangle's middle, 350.
  const Vec2 topLeft = gui.guiToScreen({180.0f, 350.0f - 18.0f});
  EXPECT_NEAR(calls()[0].vertices[0].x, topLeft.x, 1e-3f);
  EXPECT_NEAR(calls()[0].vertices[0].y, topLeft.y, 1e-3f);

  // A button's label sits the same way on it.
  nextFrame();
  // Without a skin the button draws only its label, so the single call is the text and can be
  // compared with the label above.
  gui.setButtonSkin(nullptr);
  gui.button(100.0f, 300.0f, 200.0f, 100.0f, "HH");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_NEAR(calls()[0].vertices[0].y, topLeft.y, 1e-3f);
  gui.endFrame();
}

TEST_F(GuiDrawTest, OutlinesGoUnderTheTextTheyAreScopedTo) {
  engine::Gui& gui = engine->gui();
  gui.setFont(capitalFont(*engine));
  nextFrame();
  // Half-opaque text shows that the outline's own alpha of 1 is multiplied by the text's 0.5.
  gui.pushColor(1.0f, 1.0f, 1.0f, 0.5f);
  {
    const engine::TextOutlineScope outlined(gui, {{0.1f, 0.2f, 0.3f, 1.0f}, 4.0f});
    gui.text(0.0f, 0.0f, "H");
    ASSERT_EQ(calls().size(), 2u) << "the outline, then the letters";
    const fakes::DrawCall& outline = calls()[0];
    // Sixteen copies of one glyph at four vertices each, gathered in a single call.
    ASSERT_EQ(outline.vertices.size(), 16u * 4u) << "the letters 16 times round a circle";
    EXPECT_FLOAT_EQ(outline.vertices[0].color.b, 0.3f);
    EXPECT_FLOAT_EQ(outline.vertices[0].color.a, 0.5f) << "as opaque as the text";
    // The first copy lies 4 units to the right of the letters: 2.5 pixels on this screen.
    EXPECT_NEAR(outline.vertices[0].x - calls()[1].vertices[0].x, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(calls()[1].vertices[0].color.r, 1.0f);
    EXPECT_FLOAT_EQ(calls()[1].vertices[0].color.a, 0.5f);

    // A nested scope without width draws none, and gives the outer one back at its end.
    {
      const engine::TextOutlineScope plain(gui, {});
      calls().clear();
      gui.text(0.0f, 0.0f, "H");
      EXPECT_EQ(calls().size(), 1u);
    }
    calls().clear();
    gui.text(0.0f, 0.0f, "H");
    EXPECT_EQ(calls().size(), 2u);
  }
  calls().clear();
  gui.text(0.0f, 0.0f, "H");
  EXPECT_EQ(calls().size(), 1u) << "no outline outside the scope";
  gui.popColor();
  gui.endFrame();
}

TEST_F(GuiDrawTest, APopPutsBackTheColourAndFontScaleItsPushReplaced) {
  engine::Gui& gui = engine->gui();
  const engine::FontPtr font = capitalFont(*engine);
  const engine::FontPtr other = capitalFont(*engine);
  gui.setFont(font);
  nextFrame();
  // Reads the colour off a drawn vertex rather than from the GUI's getter, so the checks cover
  // what reaches the renderer. The record is cleared first, which keeps the newest rectangle at
  // index 0.
  const auto drawnAlpha = [&] {
    calls().clear();
    gui.rect(0.0f, 0.0f, 10.0f, 10.0f, shaderOn(1));
    return calls().at(0).vertices[0].color.a;
  };

  gui.pushColor(1.0f, 1.0f, 1.0f, 0.75f);
  gui.pushColor(0.0f, 0.0f, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(drawnAlpha(), 0.5f);
  // This push uses the overload that takes a colour, and it must nest with the four-number one on
  // the same stack.
  gui.pushColor({1.0f, 0.0f, 0.0f, 0.25f});
  EXPECT_FLOAT_EQ(drawnAlpha(), 0.25f);
  gui.popColor();
  EXPECT_FLOAT_EQ(drawnAlpha(), 0.5f) << "the inner pop gives the outer push back";
  gui.popColor();
  EXPECT_FLOAT_EQ(drawnAlpha(), 0.75f) << "the colour from before the second push";
  gui.popColor();
  EXPECT_FLOAT_EQ(drawnAlpha(), 1.0f) << "the frame's white from before the first";

  // A scale other than 1 shows that the pop restores the earlier value and does not simply reset
  // it.
  font->setScale(1.5f);
  gui.pushFontScale(2.0f);
  EXPECT_FLOAT_EQ(gui.fontScale(), 2.0f);
  gui.setFont(other);  // the pop restores the font the push scaled, not the current one
  other->setScale(3.0f);
  gui.popFontScale();
  EXPECT_FLOAT_EQ(font->scale(), 1.5f);
  // The font made current after the push keeps the scale it was given, since the pop belongs to
  // the other font.
  EXPECT_FLOAT_EQ(other->scale(), 3.0f);

  gui.setFont(nullptr);
  gui.pushFontScale(4.0f);  // no font: nothing to scale, nothing to put back
  gui.setFont(font);
  gui.popFontScale();
  // The push happened without a font, so its pop must leave alone the font that was set in
  // between.
  EXPECT_FLOAT_EQ(font->scale(), 1.5f);
  gui.endFrame();
}

TEST_F(GuiDrawTest, ButtonsShowThePressedSkinWhileHeld) {
  engine::Gui& gui = engine->gui();
  // Texture ids 1 and 2 tell the two skins apart in the recorded calls.
  const auto skin = shaderOn(1), pressed = shaderOn(2);
  // Sets both skins again before the button, because they do not carry over to the next frame. The
  // empty label keeps the skin as the first call.
  auto frame = [&] {
    gui.setButtonSkin(skin);
    gui.setButtonPressedSkin(pressed);
    return gui.button(-100.0f, -50.0f, 200.0f, 100.0f, "");
  };
  nextFrame();
  EXPECT_EQ(frame(), engine::ButtonState::Idle);
  EXPECT_EQ(calls().at(0).texture, 1u);
  nextFrame();
  touch(1, platform::TouchPhase::Began, {0.0f, 0.0f});
  EXPECT_EQ(frame(), engine::ButtonState::Held);
  EXPECT_EQ(calls().at(0).texture, 2u);
  // The touch at the origin lies inside the button's rectangle but outside the one that starts at
  // x 200.
  EXPECT_EQ(gui.touchesIn(-100.0f, -50.0f, 200.0f, 100.0f).size(), 1u);
  EXPECT_TRUE(gui.touchesIn(200.0f, 0.0f, 10.0f, 10.0f).empty());
  nextFrame();
  // The finger has moved a little but lifts inside the button, so this frame answers Clicked and
  // already shows the normal skin again.
  touch(1, platform::TouchPhase::Ended, {5.0f, 5.0f});
  EXPECT_EQ(frame(), engine::ButtonState::Clicked);
  EXPECT_EQ(calls().at(0).texture, 1u);
  gui.endFrame();
  nextFrame();
  // The button is asked without setting skins, and with an empty label there is nothing left to
  // draw.
  EXPECT_EQ(gui.button(-100.0f, -50.0f, 200.0f, 100.0f, ""), engine::ButtonState::Idle);
  EXPECT_TRUE(calls().empty());  // the skins went with the last frame
}

TEST_F(GuiDrawTest, SyntheticTouchesArriveThroughThePlatform) {
  // The call is static and names no platform, so it relies on the engine the fixture has made. The
  // event lands in the platform's queue with its position unchanged, instead of going directly to
  // the input.
  engine::Input::sendTouch(1000, platform::TouchPhase::Began, 12.0f, 34.0f);
  ASSERT_EQ(platform.events.size(), 1u);
  EXPECT_EQ(platform.events[0].kind, platform::Event::Kind::Touch);
  EXPECT_EQ(platform.events[0].touchId, 1000);
  EXPECT_FLOAT_EQ(platform.events[0].y, 34.0f);
}

TEST_F(GuiDrawTest, CameraConvertsBetweenWorldAndGui) {
  engine::ObjectPtr eye = engine::SceneObject::create("My camera");
  eye->setPosition({300.0f, 200.0f, 1000.0f});
  auto* camera = eye->add(std::make_unique<engine::Camera>());
  // The point straight ahead of the camera, with the same x and y, falls on the GUI origin.
  const Vec2 centre = camera->worldToGui({300.0f, 200.0f, 0.0f});
  EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
  // Goes from the GUI to the plane and back, so the test needs no numbers for the camera's field
  // of view. The tolerance is wider because two conversions add up their rounding.
  const engine::Vec3 onPlane = camera->guiToPlane({-400.0f, 700.0f});
  const Vec2 back = camera->worldToGui(onPlane);
  EXPECT_NEAR(back.x, -400.0f, 1e-2f);
  EXPECT_NEAR(back.y, 700.0f, 1e-2f);
  // GUI y 700 is below the centre, so the world point must lie below the camera's y of 200.
  EXPECT_LT(onPlane.y, 200.0f);  // GUI down is world down

  engine->scene().root()->addChild(eye);
  engine->scene().root()->enterScene();
  engine->scene().setActiveCamera(camera);
  // The test still holds eye, so the camera is alive here: the scene has to let go of it on
  // removal, not on destruction.
  engine->scene().root()->removeChild(eye.get());
  EXPECT_EQ(engine->scene().activeCamera(), nullptr);
}

TEST_F(GuiDrawTest, TextSpritesShareAFontPerFaceAndSize) {
  engine::ObjectPtr o = engine::SceneObject::create("labels");
  for (int i = 0; i < 2; ++i) {
    auto* label = o->add(std::make_unique<engine::TextSprite>());
    label->font = "Kronika";
    label->fontSize = 24;
    label->text = "12";
    label->size = {48.0f, 48.0f};
  }
  engine::RenderQueue queue(platform.renderer());
  queue.begin();
  for (const auto& c : o->components()) c->collectDrawables(queue);
  // One pattern requested means that the second label reused the first one's font. The two digits
  // of each label then make four items in the queue.
  EXPECT_EQ(platform.patterns.size(), 1u);
  EXPECT_EQ(queue.itemCount(), 4u);
}

}  // namespace

namespace {

// The screenshot key: the platform saves the picture, the notice says where for a few seconds
// (drawn in the notice's font over the GUI), and a failed save says so instead.
TEST_F(GuiDrawTest, TheScreenshotKeySavesAndSaysWhere) {
  // The font gets its own set of characters, and with it a texture of its own by which the
  // notice's calls are recognised below.
  engine::FontPtr font = engine::Font::create(platform, engine->textures(), "Screnhotsavdip/.g ", "Kronika", 30);
  engine->notice().setFont(font);
  platform::Event key;
  key.kind = platform::Event::Kind::KeyDown;
  key.name = "f12";
  // The key goes into the platform's queue, so nothing happens until runFrame takes it out.
  platform.pushEvent(key);
  calls().clear();
  engine->runFrame();
  EXPECT_EQ(platform.screenshots, 1);
  EXPECT_EQ(engine->notice().showing(engine->worldTime()), "Screenshot saved in pictures/shot.png");
  const auto inFont = std::count_if(calls().begin(), calls().end(),
                                    [&](const fakes::DrawCall& c) { return c.texture == font->texture()->id; });
  // At least one call is asked for, not an exact number, so the test does not depend on how the
  // notice splits up its drawing.
  EXPECT_GE(inFont, 1) << "the notice is drawn";
  while (engine->worldTime() < engine::Notice::kSeconds + 0.1) engine->runFrame();
  // The loop above has run frames until the world time was past the notice's duration, with a
  // margin of 0.1 s.
  EXPECT_EQ(engine->notice().showing(engine->worldTime()), "");
  calls().clear();
  engine->runFrame();
  EXPECT_TRUE(std::none_of(calls().begin(), calls().end(),
                           [&](const fakes::DrawCall& c) { return c.texture == font->texture()->id; }));

  // The same key event is sent once more, now with the save failing, and the outcome is told
  // through the same notice.
  platform.screenshotFails = true;
  platform.pushEvent(key);
  engine->runFrame();
  EXPECT_EQ(engine->notice().showing(engine->worldTime()), "The screenshot could not be saved");
}

}  // namespace
