// The sixel image is decoded back with libsixel's own decoder and tool and compared with the
// pixels the headless front end writes.
#include <gtest/gtest.h>
#include <sixel.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/headless/png.h"
#include "platform/render.h"
#include "platform/terminal/sixelimage.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

// Sixel colours are percentages, so a channel may come back one or two off.
void expectNear(const RgbImage& got, const RgbImage& want) {
  ASSERT_GT(got.width, 0);
  int wrong = 0;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      int srcX = x * want.width / got.width, srcY = y * want.height / got.height;
      for (int k = 0; k < 3; ++k) {
        int a = got.rgb[(static_cast<size_t>(y) * got.width + x) * 3 + k];
        int b = want.rgb[(static_cast<size_t>(srcY) * want.width + srcX) * 3 + k];
        if (std::abs(a - b) > 3 && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << a << " for "
                        << b;
      }
    }
  EXPECT_EQ(wrong, 0);
}

// A screen with every palette entry in use, lines of one pixel and a filled box.
void drawSample(GraphicsScreen& g) {
  Framebuffer& f = g.frame();
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) f.set(x, y, static_cast<uint8_t>((x / 7 + y / 5) % 16));
  g.painter().line(0, 0, f.width() - 1, f.height() - 1, 15);
  g.painter().fillBox(20, 20, 60, 50, 0);
  f.touch();
}

RgbImage decode(const std::string& sixel) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int w = 0, h = 0, n = 0;
  std::string copy = sixel;
  SIXELSTATUS st =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                       &pixels, &w, &h, &palette, &n, nullptr);
  RgbImage img;
  if (SIXEL_FAILED(st)) return img;
  img.width = w;
  img.height = h;
  for (int i = 0; i < w * h; ++i)
    for (int k = 0; k < 3; ++k) img.rgb.push_back(palette[pixels[i] * 3 + k]);
  free(pixels);
  free(palette);
  return img;
}

TEST(Sixel, DecodesToTheHeadlessPngWithSixelTool) {
  if (std::system("command -v sixel2png >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
  GraphicsScreen g;
  g.setMode(VideoMode::Cga320x200);
  g.setCgaColors(1, 0);
  drawSample(g);
  char dirTemplate[] = "/tmp/kirvo-sixel-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  fs::path dir = dirTemplate;
  std::string sixel = encodeSixel(g, {320, 200});
  ASSERT_FALSE(sixel.empty());
  EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  std::ofstream(dir / "screen.six", std::ios::binary) << sixel;
  ASSERT_TRUE(writePng(dir / "headless.png", renderGraphics(g)));
  std::string command = "sixel2png -i " + (dir / "screen.six").string() + " -o " +
                        (dir / "decoded.png").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto decoded = readPng(dir / "decoded.png");
  auto headless = readPng(dir / "headless.png");
  ASSERT_TRUE(decoded && headless);
  EXPECT_EQ(decoded->width, 320);
  EXPECT_EQ(decoded->height, 200);
  expectNear(*decoded, *headless);
  fs::remove_all(dir);
}

TEST(Sixel, ScaledImageTakesTheNearestPixels) {
  struct {
    VideoMode mode;
    PixelSize size;
  } cases[] = {{VideoMode::Ega640x350, {400, 300}},
               {VideoMode::Vga640x480, {1280, 960}},
               {VideoMode::Cga320x200, {533, 400}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width);
    GraphicsScreen g;
    g.setMode(c.mode);
    if (c.mode == VideoMode::Ega640x350) g.setPaletteEntry(3, 0x3A);
    if (c.mode == VideoMode::Vga640x480) g.setPaletteEntry(5, 65536 * 10 + 256 * 40 + 63);
    drawSample(g);
    RgbImage img = decode(encodeSixel(g, c.size));
    EXPECT_EQ(img.width, c.size.width);
    EXPECT_EQ(img.height, c.size.height);
    expectNear(img, renderGraphics(g));
  }
}

TEST(Sixel, EmptySizeGivesNothing) {
  GraphicsScreen g;
  g.setMode(VideoMode::Cga320x200);
  EXPECT_EQ(encodeSixel(g, {0, 100}), "");
  EXPECT_EQ(encodeSixel(g, {100, -1}), "");
}

TEST(Sixel, FourByThreeInsideTheTerminal) {
  struct {
    PixelSize area, limit, want;
  } cases[] = {
      {{640, 384}, {1280, 960}, {512, 384}},  // 80 x 24 cells of 8 x 16
      {{1920, 1080}, {1280, 960}, {1280, 960}},
      {{800, 1000}, {1280, 960}, {800, 600}},  // tall: the width decides
      {{400, 300}, {1280, 960}, {400, 300}},
      {{0, 300}, {1280, 960}, {0, 0}},
  };
  for (const auto& c : cases) {
    PixelSize got = fourByThree(c.area, c.limit);
    EXPECT_EQ(got, c.want) << c.area.width << "x" << c.area.height << " gives " << got.width << "x"
                           << got.height;
  }
}

TEST(Sixel, TerminalReplies) {
  struct {
    const char* reply;
    bool sixel;
  } attributes[] = {
      {"?62;4;22c", true},
      {"?64;1;2;4;6;9;15;18;21;22c", true},
      {"?4c", true},
      {"?1;2c", false},
      {"?64;1;2;6;22c", false},
      {"?6c", false},
      {"?62;44c", false},
      {"62;4c", false},
      {"?62;x4c", false},
  };
  for (const auto& a : attributes) EXPECT_EQ(reportsSixel(a.reply), a.sixel) << a.reply;

  EXPECT_EQ(cellSizeReply("6;20;10t"), (PixelSize{10, 20}));
  for (const char* bad : {"6;20t", "4;20;10t", "6;0;10t", "6;20;10c", "?6;20;10t", ""})
    EXPECT_FALSE(cellSizeReply(bad)) << bad;

  EXPECT_EQ(sixelLimitReply("?2;0;1000;1000S"), (PixelSize{1000, 1000}));
  EXPECT_EQ(sixelLimitReply("?2;0;4096;2048S"), (PixelSize{4096, 2048}));
  // No limit.
  EXPECT_EQ(sixelLimitReply("?2;0;0;0S"), (PixelSize{0, 0}));
  // Failures (graphics off), the colour registers, malformed.
  for (const char* bad : {"?2;3;0S", "?2;1;0;0S", "?1;0;256S", "?2;0;1000S", "2;0;1000;1000S",
                          "?2;0;1000;1000c", "?2;0;-1;5S", ""})
    EXPECT_FALSE(sixelLimitReply(bad)) << bad;
}

}  // namespace
}  // namespace kirvo
