#include <elf.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "platform/Clock.h"
#include "platform/DataFileSystem.h"
#include "platform/ProgramBuildId.h"
#include "platform/SdlRenderer.h"

namespace {

using platform::Blend;
using platform::Color;
using platform::Event;
using platform::Vertex;
using platform_test::HeadlessTest;

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Draws plain, blended, added and repeating textured geometry, then presents.
void drawScene(platform::Renderer& r, bool repeat) {
  r.clear({0.1f, 0.2f, 0.3f, 1.0f});
  const Vertex plain[] = {{10, 10, {1, 0, 0, 1}}, {300, 40, {0, 1, 0, 1}}, {60, 400, {0, 0, 1, 0.5f}}};
  const int tri[] = {0, 1, 2};
  r.drawTriangles(0, Blend::Alpha, plain, 3, tri, 3);

  std::uint8_t checker[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) {
    const bool dark = ((i % 4) + (i / 4)) % 2 == 0;
    const std::uint8_t c = dark ? 40 : 230;
    std::uint8_t* p = checker + i * 4;
    p[0] = c;
    p[1] = static_cast<std::uint8_t>(255 - c);
    p[2] = 128;
    p[3] = 255;
  }
  const platform::TextureId texture = r.createTexture(4, 4, checker);
  ASSERT_NE(texture, 0u);
  r.setTextureClamp(texture, !repeat);
  const Vertex quad[] = {{200, 300, {}, -0.5f, 0}, {700, 300, {}, 2.5f, 0}, {700, 900, {1, 1, 1, 0.8f}, 2.5f, 3},
                         {200, 900, {}, -0.5f, 3}};
  const int two[] = {0, 1, 2, 0, 2, 3};
  r.drawTriangles(texture, Blend::Alpha, quad, 4, two, 6);
  const Vertex glow[] = {{0, 0, {0.5f, 0.5f, 0, 1}}, {768, 0, {0.5f, 0.5f, 0, 1}}, {0, 200, {0, 0, 0, 1}}};
  r.drawTriangles(0, Blend::Add, glow, 3, tri, 3);
  r.present();
  r.destroyTexture(texture);
}

TEST_F(HeadlessTest, ScreenshotsAreTheSameFromRunToRun) {
  drawScene(platform->renderer(), true);
  ASSERT_TRUE(platform->renderer().saveScreenshot((dir.path() / "a.png").string()));
  ASSERT_TRUE(platform->renderer().saveScreenshot((dir.path() / "b.png").string()));
  platform.reset();
  platform = start();
  drawScene(platform->renderer(), true);
  ASSERT_TRUE(platform->renderer().saveScreenshot((dir.path() / "c.png").string()));
  platform->renderer().clear({0.1f, 0.2f, 0.3f, 1.0f});
  platform->renderer().present();
  ASSERT_TRUE(platform->renderer().saveScreenshot((dir.path() / "blank.png").string()));
  drawScene(platform->renderer(), false);
  ASSERT_TRUE(platform->renderer().saveScreenshot((dir.path() / "clamped.png").string()));

  const std::string a = readBytes(dir.path() / "a.png");
  ASSERT_GT(a.size(), 8u);
  EXPECT_EQ(a.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  EXPECT_EQ(a, readBytes(dir.path() / "b.png"));
  EXPECT_EQ(a, readBytes(dir.path() / "c.png")) << "another run draws the same bytes";
  EXPECT_NE(a, readBytes(dir.path() / "blank.png")) << "the geometry shows";
  EXPECT_NE(a, readBytes(dir.path() / "clamped.png")) << "repeating and clamped textures differ";
  EXPECT_FALSE(platform->renderer().saveScreenshot((dir.path() / "no" / "such" / "dir.png").string()));
}

TEST_F(HeadlessTest, ScreenshotShowsThePresentedFrameAndFramesKeepTheirPixels) {
  platform::Renderer& r = platform->renderer();
  drawScene(r, true);
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "first.png").string()));
  // Drawn but not yet presented: the screenshot still shows the last presented frame.
  r.clear({1, 1, 1, 1});
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "unpresented.png").string()));
  EXPECT_EQ(readBytes(dir.path() / "first.png"), readBytes(dir.path() / "unpresented.png"));

  // A frame that draws nothing shows what the previous frame left.
  r.present();
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "white.png").string()));
  r.present();
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "still_white.png").string()));
  EXPECT_EQ(readBytes(dir.path() / "white.png"), readBytes(dir.path() / "still_white.png"));
  EXPECT_NE(readBytes(dir.path() / "white.png"), readBytes(dir.path() / "first.png"));
}

TEST_F(HeadlessTest, TheScreenReadsAsThePresentedFrame) {
  platform::Renderer& r = platform->renderer();
  r.clear({0.2f, 0.4f, 0.6f, 0.5f});
  r.present();
  r.clear({1, 1, 1, 1});  // not presented
  const std::optional<platform::Image> shot = r.readScreen();
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, platform->screenWidth());
  EXPECT_EQ(shot->height, platform->screenHeight());
  ASSERT_EQ(shot->rgba.size(), static_cast<std::size_t>(shot->width) * static_cast<std::size_t>(shot->height) * 4);
  const std::size_t middle = (static_cast<std::size_t>(shot->height / 2) * static_cast<std::size_t>(shot->width) +
                              static_cast<std::size_t>(shot->width / 2)) * 4;
  EXPECT_EQ(shot->rgba[middle + 0], 51);
  EXPECT_EQ(shot->rgba[middle + 1], 102);
  EXPECT_EQ(shot->rgba[middle + 2], 153);
  EXPECT_EQ(shot->rgba[middle + 3], 255) << "read opaque, as the window shows it";
}

// A software frame that fills the window is shown from the window's own surface; when the
// window then changes size (its events come before the next frame's drawing), the screen still
// reads as the frame presented last.
TEST_F(HeadlessTest, AfterTheWindowChangesSizeTheScreenStillReadsAsThePresentedFrame) {
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(window, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(window);
  ASSERT_NE(sdl, nullptr);
  platform::DataFileSystem files(data());
  platform::Clock clock(true);
  {
    platform::SdlRenderer r(sdl, files, clock, 1024, 1024);
    r.clear({0.2f, 0.4f, 0.6f, 1.0f});
    r.present();
    // Wider: the screen area keeps its size and moves off the window's left edge.
    EXPECT_FALSE(r.outputResized(1100, 1024));
    EXPECT_EQ(r.area().x, 38);
    const std::optional<platform::Image> shot = r.readScreen();
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 1024);
    const std::size_t middle = (512u * 1024u + 512u) * 4u;
    EXPECT_EQ(shot->rgba[middle + 0], 51);
    EXPECT_EQ(shot->rgba[middle + 1], 102);
    EXPECT_EQ(shot->rgba[middle + 2], 153);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(window);
}

TEST_F(HeadlessTest, WithDrawingOffFramesLeaveThePicturesAndTheClockMovesOn) {
  platform::Renderer& r = platform->renderer();
  drawScene(r, true);
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "drawn.png").string()));
  r.setDrawing(false);
  const platform::Timestamp before = platform->timestamp();
  r.clear({1, 1, 1, 1});
  drawScene(r, false);
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "skipped.png").string()));
  EXPECT_EQ(readBytes(dir.path() / "drawn.png"), readBytes(dir.path() / "skipped.png"));
  EXPECT_GT(platform::Platform::interval(before, platform->timestamp()), 0.0);
  r.setDrawing(true);
  r.clear({1, 1, 1, 1});
  r.present();
  ASSERT_TRUE(r.saveScreenshot((dir.path() / "again.png").string()));
  EXPECT_NE(readBytes(dir.path() / "drawn.png"), readBytes(dir.path() / "again.png"));
}

TEST_F(HeadlessTest, TexturesLoadFromDataFilesAndAreCounted) {
  platform::Renderer& r = platform->renderer();
  EXPECT_EQ(r.textureBytes(), 0u);
  drawScene(r, true);
  ASSERT_TRUE(r.saveScreenshot((data() / "shot.png").string()));
  platform::TextureInfo info;
  const platform::TextureId id = r.loadTexture("shot.png", &info);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(info.width, 768);
  EXPECT_EQ(info.height, 1024);
  EXPECT_EQ(r.textureBytes(), 768u * 1024u * 4u);
  r.destroyTexture(id);
  EXPECT_EQ(r.textureBytes(), 0u);

  platform_test::writeFile(data() / "broken.png", "not an image");
  EXPECT_EQ(r.loadTexture("broken.png", &info), 0u);
  EXPECT_EQ(r.loadTexture("missing.png", &info), 0u);
  EXPECT_EQ(r.loadTexture("../shot.png", &info), 0u);
  const std::uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_EQ(r.createTexture(0, 1, pixel), 0u);
}

// Images keep their pixels whatever form the file holds them in: RGB rows of an odd width (the
// decoder pads them) and RGBA, drawn one texel to one pixel; loaded while drawing is off (the
// size then comes from the header, the pixels when first drawn) they show the same.
TEST_F(HeadlessTest, ImagesShowTheirPixelsInRgbAndRgbaFilesLoadedWithDrawingOnOrOff) {
  static constexpr unsigned char kRgb[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xf1,
      0x4d, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
      0x00, 0xc1, 0xff, 0x81, 0xd4, 0x7f, 0x20, 0xf1, 0x1f, 0x00, 0x4a, 0xc9, 0x08, 0xf8, 0x5f, 0xb3,
      0x7d, 0x75, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  static constexpr unsigned char kRgba[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66,
      0x1a, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
      0x1f, 0x0c, 0x19, 0xfe, 0xff, 0x07, 0x23, 0x20, 0x01, 0x66, 0x01, 0x00, 0xaa, 0x6f, 0x0e, 0xf2,
      0x69, 0x4a, 0x8d, 0xe4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // Both files hold red, green, blue over yellow, cyan, magenta.
  const std::uint8_t expected[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                          {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};
  const struct {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
  } files[] = {{"rgb.png", kRgb, sizeof kRgb}, {"rgba.png", kRgba, sizeof kRgba}};
  platform::Renderer& r = platform->renderer();
  for (const bool drawingAtLoad : {true, false})
  for (const auto& file : files) {
    SCOPED_TRACE(std::string(file.name) + (drawingAtLoad ? ", drawing on" : ", drawing off"));
    platform_test::writeFile(data() / file.name, std::string(reinterpret_cast<const char*>(file.bytes), file.size));
    platform::TextureInfo info;
    r.setDrawing(drawingAtLoad);
    const platform::TextureId id = r.loadTexture(file.name, &info);
    r.setDrawing(true);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(r.textureBytes(), 3u * 2u * 4u);
    r.clear({0, 0, 0, 1});
    const Vertex quad[] = {{0, 0, {}, 0, 0}, {3, 0, {}, 1, 0}, {3, 2, {}, 1, 1}, {0, 2, {}, 0, 1}};
    const int two[] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(id, Blend::None, quad, 4, two, 6);
    r.present();
    r.destroyTexture(id);
    const std::optional<platform::Image> shot = r.readScreen();
    ASSERT_TRUE(shot.has_value());
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(shot->rgba[(static_cast<std::size_t>(y * shot->width + x)) * 4 + static_cast<std::size_t>(c)],
                    expected[y][x][c])
              << x << "," << y << " channel " << c;
  }
}

// With drawing off a file that is no PNG is refused at once; one whose header reads but whose
// pixels do not is refused when first drawn, and then draws nothing.
TEST_F(HeadlessTest, ImagesLoadedWithDrawingOffThatCannotBeDecodedDrawNothing) {
  platform::Renderer& r = platform->renderer();
  platform_test::writeFile(data() / "broken.png", "not an image");
  // A PNG's signature and header of a 3 x 2 image, then no pixels.
  const unsigned char cut[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                               0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02};
  platform_test::writeFile(data() / "cut.png", std::string(reinterpret_cast<const char*>(cut), sizeof cut));
  r.setDrawing(false);
  platform::TextureInfo info;
  EXPECT_EQ(r.loadTexture("broken.png", &info), 0u);
  EXPECT_EQ(r.loadTexture("missing.png", &info), 0u);
  const platform::TextureId id = r.loadTexture("cut.png", &info);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  r.setDrawing(true);
  r.clear({0, 0, 1, 1});
  const Vertex quad[] = {{0, 0, {}, 0, 0}, {3, 0, {}, 1, 0}, {3, 2, {}, 1, 1}, {0, 2, {}, 0, 1}};
  const int two[] = {0, 1, 2, 0, 2, 3};
  for (int frame = 0; frame < 2; ++frame) r.drawTriangles(id, Blend::None, quad, 4, two, 6);
  r.present();
  const std::optional<platform::Image> shot = r.readScreen();
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->rgba[0], 0);
  EXPECT_EQ(shot->rgba[2], 255) << "the clear's blue shows where the texture would be";
  r.destroyTexture(id);
}

// A texture of one colour draws as that colour times the vertices' (as a plain fill), repeated
// or clamped alike, over the whole quad, also across the screen's edge.
TEST_F(HeadlessTest, ATextureOfOneColourDrawsItsColourTinted) {
  platform::Renderer& r = platform->renderer();
  std::uint8_t brown[16 * 16 * 4];
  for (std::size_t i = 0; i < sizeof brown; i += 4) {
    brown[i] = 200;
    brown[i + 1] = 100;
    brown[i + 2] = 40;
    brown[i + 3] = 255;
  }
  const platform::TextureId id = r.createTexture(16, 16, brown);
  ASSERT_NE(id, 0u);
  for (const bool clamp : {true, false}) {
    SCOPED_TRACE(clamp ? "clamped" : "repeating");
    r.setTextureClamp(id, clamp);
    r.clear({0, 0, 1, 1});
    const Color tint{0.5f, 1.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(platform->screenWidth());
    const Vertex quad[] = {{100, 500, tint, -1, 0}, {w + 50, 500, tint, 3, 0}, {w + 50, 700, tint, 3, 2},
                           {100, 700, tint, -1, 2}};
    const int two[] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(id, Blend::Alpha, quad, 4, two, 6);
    r.present();
    const std::optional<platform::Image> shot = r.readScreen();
    ASSERT_TRUE(shot.has_value());
    for (const int x : {100, 400, shot->width - 1}) {
      const std::size_t at = (static_cast<std::size_t>(600 * shot->width + x)) * 4;
      EXPECT_NEAR(shot->rgba[at], 100, 1) << x;
      EXPECT_NEAR(shot->rgba[at + 1], 100, 1) << x;
      EXPECT_NEAR(shot->rgba[at + 2], 40, 1) << x;
    }
    EXPECT_EQ(shot->rgba[(static_cast<std::size_t>(600 * shot->width + 99)) * 4 + 2], 255) << "left of the quad";
  }
  r.destroyTexture(id);
}

// What a frame draws waits until it is shown; a clear or an opaque quad over the whole frame
// drops what came before it. The picture is the one drawn call by call: what the cover hides
// is gone, what it lets through (translucent, added, smaller than the screen)
// shows, and draws made before their texture goes or drawing is switched off still land.
TEST_F(HeadlessTest, AFrameShowsWhatItDrewWhateverLaterCoversIt) {
  platform::Renderer& r = platform->renderer();
  const float w = static_cast<float>(platform->screenWidth()), h = static_cast<float>(platform->screenHeight());
  const int two[] = {0, 1, 2, 0, 2, 3};
  std::uint8_t white[4 * 4 * 4];
  std::fill(std::begin(white), std::end(white), std::uint8_t{255});
  const platform::TextureId plainWhite = r.createTexture(4, 4, white);
  ASSERT_NE(plainWhite, 0u);
  const auto rect = [](float x0, float y0, float x1, float y1, Color c, Vertex* out) {
    out[0] = {x0, y0, c};
    out[1] = {x1, y0, c};
    out[2] = {x1, y1, c};
    out[3] = {x0, y1, c};
  };
  struct Case {
    const char* what;
    platform::TextureId texture;
    Blend blend;
    Color colour;
    float inset;  // pixels the cover leaves free at each edge
    std::uint8_t centre[3], corner[3];  // expected at the middle and at (0, 0)
  } cases[] = {
      {"opaque white over everything", 0, Blend::Alpha, {1, 1, 1, 1}, -20, {255, 255, 255}, {255, 255, 255}},
      {"a texture of one colour", plainWhite, Blend::Alpha, {0, 1, 0, 1}, 0, {0, 255, 0}, {0, 255, 0}},
      {"unblended, translucent", 0, Blend::None, {0, 0, 1, 0.5f}, 0, {0, 0, 255}, {0, 0, 255}},
      {"almost opaque", 0, Blend::Alpha, {1, 1, 1, 0.99f}, 0, {255, 252, 252}, {255, 252, 252}},
      {"added", 0, Blend::Add, {0, 0, 1, 1}, 0, {255, 0, 255}, {255, 0, 255}},
      {"a pixel short of the edges", 0, Blend::Alpha, {1, 1, 1, 1}, 1, {255, 255, 255}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.clear({0, 0, 0, 1});
    Vertex red[4];
    rect(0, 0, w, h, {1, 0, 0, 1}, red);
    r.drawTriangles(0, Blend::None, red, 4, two, 6);
    Vertex cover[4];
    rect(c.inset, c.inset, w - c.inset, h - c.inset, c.colour, cover);
    r.drawTriangles(c.texture, c.blend, cover, 4, two, 6);
    r.present();
    const std::optional<platform::Image> shot = r.readScreen();
    ASSERT_TRUE(shot.has_value());
    const std::size_t middle = (static_cast<std::size_t>(shot->height / 2) * static_cast<std::size_t>(shot->width) +
                                static_cast<std::size_t>(shot->width / 2)) * 4;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(shot->rgba[middle + k], c.centre[k], 1) << "channel " << k;
      EXPECT_NEAR(shot->rgba[k], c.corner[k], 1) << "channel " << k;
    }
  }

  // A draw made before its texture goes, or before drawing is switched off, lands in the frame.
  std::uint8_t blue[4 * 4 * 4];
  for (std::size_t i = 0; i < sizeof blue; i += 4) {
    blue[i] = 0;
    blue[i + 1] = 0;
    blue[i + 2] = 255;
    blue[i + 3] = i == 0 ? 254 : 255;  // not of one colour: drawn as a texture
  }
  r.clear({0, 0, 0, 1});
  const platform::TextureId gone = r.createTexture(4, 4, blue);
  Vertex quad[4];
  rect(0, 0, w, h / 2, {1, 1, 1, 1}, quad);
  for (Vertex& v : quad) v.u = v.x / w, v.v = v.y / (h / 2);
  r.drawTriangles(gone, Blend::None, quad, 4, two, 6);
  r.destroyTexture(gone);
  Vertex green[4];
  rect(0, h / 2, w, h, {0, 1, 0, 1}, green);
  r.drawTriangles(0, Blend::None, green, 4, two, 6);
  r.setDrawing(false);
  r.present();
  r.setDrawing(true);
  r.present();
  const std::optional<platform::Image> shot = r.readScreen();
  ASSERT_TRUE(shot.has_value());
  const std::size_t upper = (static_cast<std::size_t>(h / 4) * static_cast<std::size_t>(shot->width) + 10) * 4;
  const std::size_t lower = (static_cast<std::size_t>(h * 3 / 4) * static_cast<std::size_t>(shot->width) + 10) * 4;
  EXPECT_EQ(shot->rgba[upper + 2], 255) << "drawn before its texture was destroyed";
  EXPECT_EQ(shot->rgba[lower + 1], 255) << "drawn before drawing was switched off";
  r.destroyTexture(plainWhite);
}

TEST_F(HeadlessTest, ScreenAreaFollowsTheWindowShape) {
  EXPECT_EQ(platform->screenWidth(), 768);
  EXPECT_EQ(platform->screenHeight(), 1024);
  platform.reset();
  platform = start(1280, 720);
  EXPECT_EQ(platform->screenWidth(), 720);
  EXPECT_EQ(platform->screenHeight(), 720);
  drawScene(platform->renderer(), true);
  ASSERT_TRUE(platform->renderer().saveScreenshot((data() / "square.png").string()));
  platform::TextureInfo info;
  ASSERT_NE(platform->renderer().loadTexture("square.png", &info), 0u);
  EXPECT_EQ(info.width, 720) << "screenshots hold the screen area";
  EXPECT_EQ(info.height, 720);
}

TEST_F(HeadlessTest, ClockStepsOneSixtiethPerPresentedFrame) {
  const platform::Timestamp start = platform->timestamp();
  const double wallStart = platform->secondsSince2000();
  EXPECT_EQ(start.seconds, 1000);
  EXPECT_EQ(start.nanoseconds, 0);
  EXPECT_DOUBLE_EQ(wallStart, 757382400.0);
  EXPECT_EQ(platform->timestamp().nanoseconds, start.nanoseconds) << "reading the clock does not move it";
  platform::Timestamp previous = start;
  for (int frame = 1; frame <= 150; ++frame) {
    platform->renderer().present();
    const platform::Timestamp now = platform->timestamp();
    EXPECT_NEAR(platform::Platform::interval(previous, now), 1.0 / 60.0, 1e-8) << frame;
    previous = now;
  }
  EXPECT_EQ(previous.seconds, 1002);
  EXPECT_EQ(previous.nanoseconds, 500'000'000);
  EXPECT_DOUBLE_EQ(platform->secondsSince2000() - wallStart, 2.5);
  // The wall clock steps alike from 2024-01-01 00:00 UTC, the date clock's start.
  const platform::Timestamp wall = platform->wallTimestamp();
  EXPECT_EQ(wall.seconds, 946684800 + 757382400 + 2);
  EXPECT_EQ(wall.nanoseconds, 500'000'000);
}

// The real clocks: the monotonic one for frame lengths follows the machine's steady clock, the
// wall one (for stored times) the calendar.
TEST(Clock, TheRealWallClockIsTheCalendarAndTheMonotonicOneTheSteadyClock) {
  const platform::Clock clock(false);
  const auto count = [](auto since) { return std::chrono::duration<double>(since).count(); };
  const auto seconds = [](const platform::Timestamp& t) { return static_cast<double>(t.seconds) + t.nanoseconds * 1e-9; };
  const platform::Timestamp wall = clock.wallTimestamp();
  const platform::Timestamp steady = clock.timestamp();
  EXPECT_NEAR(seconds(wall), count(std::chrono::system_clock::now().time_since_epoch()), 1.0);
  EXPECT_NEAR(seconds(steady), count(std::chrono::steady_clock::now().time_since_epoch()), 1.0);
  for (const platform::Timestamp& t : {wall, steady}) {
    EXPECT_GE(t.nanoseconds, 0);
    EXPECT_LT(t.nanoseconds, 1'000'000'000);
  }
  EXPECT_NEAR(seconds(wall) - 946684800.0, clock.secondsSince2000(), 1.0) << "the two wall clocks agree";
}

TEST_F(HeadlessTest, EventsStartWithAResizeAndComeOutInOrder) {
  Event e;
  ASSERT_TRUE(platform->pollEvent(e));
  EXPECT_EQ(e.kind, Event::Kind::Resized);
  EXPECT_FALSE(platform->pollEvent(e));

  Event touch;
  touch.kind = Event::Kind::Touch;
  touch.touchId = 1000;
  touch.x = 12;
  touch.y = 34;
  Event key;
  key.kind = Event::Kind::KeyDown;
  key.name = "joystick a";
  platform->pushEvent(touch);
  platform->pushEvent(key);
  ASSERT_TRUE(platform->pollEvent(e));
  EXPECT_EQ(e.kind, Event::Kind::Touch);
  EXPECT_EQ(e.touchId, 1000);
  EXPECT_FLOAT_EQ(e.y, 34.0f);
  ASSERT_TRUE(platform->pollEvent(e));
  EXPECT_EQ(e.name, "joystick a");
  EXPECT_FALSE(platform->pollEvent(e));
}

TEST_F(HeadlessTest, ReportsItsConfigurationAndMachine) {
  EXPECT_TRUE(platform->headless());
  EXPECT_EQ(platform->deviceKind(), "iPad");
  EXPECT_EQ(platform->seed(), 7u);
  EXPECT_GE(platform->processorCount(), 1);
  EXPECT_FALSE(platform->bundleVersion().empty());
  EXPECT_TRUE(platform->openUrl("https://example.invalid/"));
  platform->showAlert("Title", "Message");
  platform->setClipboard("copied");
  platform->toggleFullscreen();
  EXPECT_EQ(platform->screenWidth(), 768);
}

// The linker's build ID of this test program, read from its file's section headers: the
// ".note.gnu.build-id" section's digest as hex, or empty.
std::string buildIdOfThisFile() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  Elf64_Ehdr elf{};
  in.read(reinterpret_cast<char*>(&elf), sizeof elf);
  std::vector<Elf64_Shdr> sections(elf.e_shnum);
  in.seekg(static_cast<std::streamoff>(elf.e_shoff));
  in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr)));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_NOTE) continue;
    std::vector<unsigned char> note(section.sh_size);
    in.seekg(static_cast<std::streamoff>(section.sh_offset));
    in.read(reinterpret_cast<char*>(note.data()), static_cast<std::streamsize>(note.size()));
    Elf64_Nhdr header{};
    std::memcpy(&header, note.data(), sizeof header);
    if (header.n_type != NT_GNU_BUILD_ID) continue;
    std::string hex;
    const unsigned char* digest = note.data() + sizeof header + ((header.n_namesz + 3) & ~3u);
    for (std::size_t i = 0; i < header.n_descsz; ++i) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02x", digest[i]);
      hex += digits;
    }
    return hex;
  }
  return {};
}

// The build's identity is the version and the start of the linker's build ID, taken from the
// loaded program without reading its file; the same at every call.
TEST_F(HeadlessTest, BuildIdentityIsTheVersionAndTheLinkersBuildId) {
  const std::string fromFile = buildIdOfThisFile();
  if (fromFile.empty()) {
    // A toolchain that writes none: the identity is then the digest of the program's bytes.
    EXPECT_EQ(platform::programBuildId(), std::nullopt);
    GTEST_SKIP() << "this build has no build ID";
  }
  EXPECT_EQ(platform::programBuildId(), fromFile);
  EXPECT_EQ(platform->buildIdentity(), platform->bundleVersion() + "-" + fromFile.substr(0, 16));
  EXPECT_EQ(&platform->buildIdentity(), &platform->buildIdentity());
}

// Headless has no display of its own: one pixel per unit, unless a density is forced (as a hi-DPI
// window would have it); no window, so no window placement is kept.
TEST_F(HeadlessTest, PixelDensityIsOneUnlessForced) {
  EXPECT_FLOAT_EQ(platform->pixelDensity(), 1.0f);
  platform = start(1536, 2048, 2.0f);
  EXPECT_FLOAT_EQ(platform->pixelDensity(), 2.0f);
  EXPECT_EQ(platform->screenWidth(), 1536);
  platform.reset();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save" / "window.json"));
}

TEST_F(HeadlessTest, LocalStoreLivesInTheSaveDirectory) {
  platform->localStore().set("savedgame", "v3");
  ASSERT_TRUE(platform->localStore().commit());
  platform.reset();
  platform = start();
  EXPECT_EQ(platform->localStore().get("savedgame"), "v3");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "save" / "savedgame"));
}

TEST(HeadlessStart, FailsWithoutItsDataDirectory) {
  platform::Config config;
  config.headless = true;
  config.dataDir = "/nonexistent/aerobolt/data";
  config.saveDir = (std::filesystem::temp_directory_path() / "aerobolt-unused-save").string();
  EXPECT_EQ(platform::createPlatform(config), nullptr);
}

}  // namespace
