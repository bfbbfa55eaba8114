// The title screen through the whole program on the headless front end: the PNG taken during the
// three-second wait, in each mode, with and without "/S".
#include "shell/title.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/consolefont.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "model/settings.h"
#include "shell/startup.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

struct TitleRun {
  test::TempDir dir, snaps;
  bool ended = false;

  // Starts the program with the adapter and monitor in its defaults file and leaves it at once.
  std::optional<RgbImage> run(const std::string& adapterType, const std::string& monitorType,
                              Adapter installed, const std::string& tail = "") {
    Settings s;
    restoreDefaultSettings(s);
    s.adapterType = adapterType;
    s.monitorType = monitorType;
    dir.write(kDefaultsFileName, settingsFileText(s));
    KeyScript script = parseKeyScript("WAITSNAP title \"5\"");
    HeadlessFrontEnd fe(std::move(script.tokens), snaps.path());
    VirtualClock clock(Date{1, 1, 1990});
    Machine m(fe, clock, DosFiles(dir.path()));
    m.setInstalledAdapter(installed);
    try {
      runKirvo(m, tail);
      fe.writeFinal(m.display());
      ended = true;
    } catch (const ScriptEnded&) {
    }
    return readPng(snaps / "title.png");
  }
};

Rgb pixel(const RgbImage& img, int x, int y) {
  const uint8_t* p =
      img.rgb.data() +
      (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 3;
  return {p[0], p[1], p[2]};
}

// True when the text's glyphs are at the cell in `fg` on `bg`.
::testing::AssertionResult textAt(const RgbImage& img, int cellHeight, int row, int col,
                                  const std::string& text, Rgb fg, Rgb bg) {
  const ConsoleFont& font = vgaFont(cellHeight);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font.glyph(static_cast<uint8_t>(text[i]));
    int x0 = (col - 1 + static_cast<int>(i)) * 8, y0 = (row - 1) * cellHeight;
    for (int y = 0; y < cellHeight; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel(img, x0 + x, y0 + y) != ((glyph[y] & (0x80 >> x)) ? fg : bg))
          return ::testing::AssertionFailure()
                 << "'" << text[i] << "' at row " << row << " column " << col + static_cast<int>(i)
                 << " differs at pixel " << x << "," << y;
  }
  return ::testing::AssertionSuccess();
}

struct ModeCase {
  const char* adapter;
  const char* monitor;
  int width, height, cellHeight;
  int nameRowS, nameColS, versionRow, versionRowS, versionCol;
  Rgb background, text;
};

// Names the case in test listings ("CGA_COLOR") instead of dumping its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.adapter << ' ' << c.monitor; }

class TitleModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TitleModes, TextAtItsCellsAndTheLogoFilledWithoutLeaking) {
  const ModeCase& c = GetParam();
  for (bool s : {false, true}) {
    SCOPED_TRACE(s ? "/S" : "with the logo");
    TitleRun r;
    auto img = r.run(c.adapter, c.monitor, Adapter::Vga, s ? "/S" : "");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, c.width);
    ASSERT_EQ(img->height, c.height);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(textAt(*img, c.cellHeight, s ? c.versionRowS : c.versionRow, c.versionCol,
                       kVersionLine, c.text, c.background));
    if (s) {
      EXPECT_TRUE(
          textAt(*img, c.cellHeight, c.nameRowS, c.nameColS, "KIRVO", c.text, c.background));
    }
    // Around the picture the screen keeps its background, and so does most of it.
    long background = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        bool edge = x < 8 || y < 8 || x >= img->width - 8 || y >= img->height - 8;
        bool isBackground = pixel(*img, x, y) == c.background;
        background += isBackground;
        if (edge) {
          ASSERT_TRUE(isBackground) << x << "," << y;
        }
      }
    double share = static_cast<double>(background) / (img->width * img->height);
    if (s) {
      EXPECT_GT(share, 0.99);
    } else {
      EXPECT_GT(share, 0.6);
      // The logo is drawn and filled (on a monochrome VGA or EGA the faces are black).
      if (std::string(c.monitor) == "COLOR" || std::string(c.adapter) == "CGA") {
        EXPECT_LT(share, 0.85);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, TitleModes,
                         ::testing::Values(ModeCase{"CGA", "COLOR", 320, 200, 8, 11, 18, 18, 13, 10,
                                                    textColorRgb(1), textColorRgb(6)},
                                           ModeCase{"CGA", "MONOCHROME", 320, 200, 8, 11, 18, 18,
                                                    13, 10, textColorRgb(0), textColorRgb(7)},
                                           ModeCase{"EGA", "COLOR", 640, 350, 14, 11, 38, 18, 13,
                                                    30, egaColorRgb(8), egaColorRgb(63)},
                                           ModeCase{"EGA", "MONOCHROME", 640, 350, 14, 11, 38, 18,
                                                    13, 30, egaColorRgb(0), egaColorRgb(63)},
                                           ModeCase{"VGA", "COLOR", 640, 480, 16, 16, 38, 23, 18,
                                                    30, vgaValueRgb(65536 * 27 + 256 * 18),
                                                    textColorRgb(15)},
                                           ModeCase{"VGA", "MONOCHROME", 640, 480, 16, 16, 38, 23,
                                                    18, 30, vgaValueRgb(0), textColorRgb(15)}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) {
                           return std::string(param.param.adapter) + "_" + param.param.monitor;
                         });

TEST(TitleScreen, LogoColoursByAdapterAndMonitor) {
  struct Case {
    const char* adapter;
    const char* monitor;
    Rgb wind, outline, face;
  };
  for (const Case& c :
       {Case{"VGA", "COLOR", vgaValueRgb(256 * 63), vgaValueRgb(55), vgaValueRgb(256 * 32 + 63)},
        Case{"EGA", "COLOR", egaColorRgb(18), egaColorRgb(36), egaColorRgb(38)},
        Case{"CGA", "COLOR", textColorRgb(2), textColorRgb(4), textColorRgb(6)},
        Case{"CGA", "MONOCHROME", textColorRgb(3), textColorRgb(5), textColorRgb(7)}}) {
    TitleRun r;
    auto img = r.run(c.adapter, c.monitor, Adapter::Vga);
    ASSERT_TRUE(img);
    long wind = 0, outline = 0, face = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        Rgb p = pixel(*img, x, y);
        wind += p == c.wind;
        outline += p == c.outline;
        face += p == c.face;
      }
    long all = static_cast<long>(img->width) * img->height;
    EXPECT_GT(wind, all / 200) << c.adapter << " " << c.monitor;
    EXPECT_GT(outline, all / 50) << c.adapter << " " << c.monitor;
    EXPECT_GT(face, all / 15) << c.adapter << " " << c.monitor;
  }
}

TEST(TitleScreen, AdapterTypeIsLoweredToTheInstalledAdapterForTheTitleOnly) {
  struct Case {
    const char* adapterType;
    Adapter installed;
    int width, height;
  };
  for (const Case& c : {Case{"VGA", Adapter::Ega, 640, 350}, Case{"VGA", Adapter::Cga, 320, 200},
                        Case{"EGA", Adapter::Cga, 320, 200}, Case{"EGA", Adapter::Vga, 640, 350}}) {
    TitleRun r;
    auto img = r.run(c.adapterType, "COLOR", c.installed);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, c.width) << c.adapterType;
    EXPECT_EQ(img->height, c.height) << c.adapterType;
    // The stored adapter is written back unchanged on the way out.
    Settings saved;
    loadSettings(DosFiles(r.dir.path()), saved);
    EXPECT_EQ(saved.adapterType, c.adapterType);
  }
  // The EGA title with an EGA's colours, on a machine that has no VGA.
  TitleRun r;
  auto img = r.run("VGA", "COLOR", Adapter::Ega);
  ASSERT_TRUE(img);
  EXPECT_EQ(pixel(*img, 0, 0), egaColorRgb(8));
  EXPECT_TRUE(textAt(*img, 14, 18, 30, kVersionLine, egaColorRgb(63), egaColorRgb(8)));
}

TEST(TitleScreen, NoGraphicsAdapterEndsWithAMessage) {
  TitleRun r;
  Settings s;
  restoreDefaultSettings(s);
  r.dir.write(kDefaultsFileName, settingsFileText(s));
  KeyScript script = parseKeyScript("SNAP message ENTER");
  HeadlessFrontEnd fe(std::move(script.tokens), r.snaps.path());
  VirtualClock clock(Date{1, 1, 1990});
  Machine m(fe, clock, DosFiles(r.dir.path()));
  m.setInstalledAdapter(Adapter::Mda);
  runKirvo(m, "");  // returns by itself
  std::string text = r.snaps.read("message.txt");
  EXPECT_NE(text.find("KIRVO needs a CGA, EGA or VGA graphics adapter; none was found."),
            std::string::npos);
  EXPECT_NE(text.find("Press any Key to Continue"), std::string::npos);
  EXPECT_EQ(m.display().mode, VideoMode::Text80x25);
}

}  // namespace
}  // namespace kirvo

namespace kirvo {
namespace {

TEST(TitleScreen, KirvoAdapterNamesTheInstalledAdapterOnTheCommandLine) {
  test::TempDir dir;
  Settings s;
  restoreDefaultSettings(s);
  s.adapterType = "VGA";
  dir.write(kDefaultsFileName, settingsFileText(s));
  dir.write("keys", "WAITSNAP title \"5\"\n");
  std::string cmd = "cd '" + dir.path().string() + "' && KIRVO_ADAPTER=EGA '" + KIRVO_BINARY_DIR +
                    "/kirvo' --frontend=headless --keys keys --snap-dir . --today 06/01/1990";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto img = readPng(dir / "title.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 640);
  EXPECT_EQ(img->height, 350);
}

}  // namespace
}  // namespace kirvo
