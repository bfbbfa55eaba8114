#include "platform/terminal/pccolors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kirvo {
namespace {

TEST(PcColors, SourceByTheTerminalsColours) {
  struct {
    int colors;
    PcColorSource source;
  } cases[] = {{8, PcColorSource::Terminal},
               {16, PcColorSource::Terminal},
               {88, PcColorSource::Terminal},
               {256, PcColorSource::Cube256},
               {1 << 24, PcColorSource::Direct}};
  for (const auto& c : cases) EXPECT_EQ(choosePcColorSource(c.colors), c.source) << c.colors;
}

TEST(PcColors, XtermByItsOwnTypeHasItsColours) {
  struct {
    const char* term;
    const char* xtermVersion;
    const char* colorTerm;
    const char* type;
    const char* mlterm = nullptr;
  } cases[] = {
      {"xterm", "XTerm(379)", nullptr, "xterm-256color"},
      {"xterm", nullptr, "truecolor", "xterm-256color"},
      {"xterm", nullptr, "24bit", "xterm-256color"},
      {"xterm", "", "", "xterm"},
      {"xterm", nullptr, nullptr, "xterm"},
      // Inside tmux or screen started from an xterm, their own type holds.
      {"tmux", "XTerm(379)", nullptr, "tmux"},
      {"screen", "XTerm(379)", "truecolor", "screen"},
      {"xterm-256color", "XTerm(379)", "truecolor", "xterm-256color"},
      {"vt100", nullptr, "truecolor", "vt100"},
      // mlterm says TERM=mlterm, of 8 colours; it sets MLTERM.
      {"mlterm", nullptr, nullptr, "mlterm-256color", "3.9.0"},
      {"mlterm", nullptr, nullptr, "mlterm", ""},
      {"mlterm", nullptr, nullptr, "mlterm"},
      {"tmux-256color", nullptr, nullptr, "tmux-256color", "3.9.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(colorTerminalType(c.term, c.xtermVersion, c.colorTerm, c.mlterm), c.type) << c.term;
}

TEST(PcColors, TheXtermPaletteAbove15) {
  EXPECT_EQ(xterm256Rgb(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(xterm256Rgb(19), (Rgb{0, 0, 175}));
  EXPECT_EQ(xterm256Rgb(130), (Rgb{175, 95, 0}));
  EXPECT_EQ(xterm256Rgb(231), (Rgb{255, 255, 255}));
  EXPECT_EQ(xterm256Rgb(232), (Rgb{8, 8, 8}));
  EXPECT_EQ(xterm256Rgb(248), (Rgb{168, 168, 168}));
  EXPECT_EQ(xterm256Rgb(255), (Rgb{238, 238, 238}));
}

// Each PC colour as the cube or the grey ramp has it: grey is 248 (168), not the terminal's
// colour 7, brown is (175, 95, 0); every one within 10 of the PC's in each component.
TEST(PcColors, EveryPcColourFromTheCubeWithinTen) {
  const int want[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    int n = pcColorNumber(pc, PcColorSource::Cube256, 99);
    EXPECT_EQ(n, want[pc]) << pc;
    Rgb got = xterm256Rgb(n), pcRgb = textColorRgb(pc);
    EXPECT_LE(std::abs(got.r - pcRgb.r), 10) << pc;
    EXPECT_LE(std::abs(got.g - pcRgb.g), 10) << pc;
    EXPECT_LE(std::abs(got.b - pcRgb.b), 10) << pc;
  }
}

TEST(PcColors, DirectAndTerminalNumbers) {
  EXPECT_EQ(pcColorNumber(6, PcColorSource::Direct, 3), 0xAA5500);
  EXPECT_EQ(pcColorNumber(7, PcColorSource::Direct, 7), 0xAAAAAA);
  EXPECT_EQ(pcColorNumber(0, PcColorSource::Direct, 0), 0);
  // 16 colours or fewer: the terminal's own, as given.
  EXPECT_EQ(pcColorNumber(6, PcColorSource::Terminal, 3), 3);
  EXPECT_EQ(pcColorNumber(15, PcColorSource::Terminal, 15), 15);
}

}  // namespace
}  // namespace kirvo
