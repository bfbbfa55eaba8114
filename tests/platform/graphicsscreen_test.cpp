#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "platform/clock.h"
#include "platform/consolefont.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "platform/render.h"
#include "platform/textscreen.h"
#include "support/glyphshape.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

TEST(Palette, AdapterColourNumbers) {
  EXPECT_EQ(egaColorRgb(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(egaColorRgb(63), (Rgb{255, 255, 255}));
  EXPECT_EQ(egaColorRgb(1), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(egaColorRgb(8), (Rgb{0, 0, 0x55}));
  EXPECT_EQ(egaColorRgb(20), (Rgb{0xAA, 0x55, 0}));  // brown
  EXPECT_EQ(egaColorRgb(36), (Rgb{0xFF, 0, 0}));
  EXPECT_EQ(vgaValueRgb(63), (Rgb{255, 0, 0}));
  EXPECT_EQ(vgaValueRgb(16128), (Rgb{0, 255, 0}));
  EXPECT_EQ(vgaValueRgb(4128768), (Rgb{0, 0, 255}));
  EXPECT_EQ(vgaValueRgb(2960685), (Rgb{182, 182, 182}));
  Palette16 green = cgaPalette(1, 0), cyan = cgaPalette(0, 1);
  EXPECT_EQ(green[0], textColorRgb(1));
  EXPECT_EQ(green[3], textColorRgb(6));
  EXPECT_EQ(cyan[1], textColorRgb(3));
  EXPECT_EQ(cyan[3], textColorRgb(7));
}

TEST(Adapter, ModesAndNames) {
  EXPECT_TRUE(adapterHasMode(Adapter::Cga, VideoMode::Cga320x200));
  EXPECT_FALSE(adapterHasMode(Adapter::Cga, VideoMode::Ega640x350));
  EXPECT_TRUE(adapterHasMode(Adapter::Ega, VideoMode::Ega640x350));
  EXPECT_FALSE(adapterHasMode(Adapter::Ega, VideoMode::Vga640x480));
  EXPECT_TRUE(adapterHasMode(Adapter::Vga, VideoMode::Vga640x480));
  EXPECT_EQ(adapterFromName(nullptr), Adapter::Vga);
  EXPECT_EQ(adapterFromName("ega"), Adapter::Ega);
  EXPECT_EQ(adapterFromName("CGA"), Adapter::Cga);
  EXPECT_EQ(adapterFromName("Hercules"), Adapter::Vga);
  EXPECT_EQ(adapterFromName("mda"), Adapter::Mda);
  EXPECT_FALSE(adapterHasMode(Adapter::Mda, VideoMode::Cga320x200));
  EXPECT_TRUE(adapterHasMode(Adapter::Mda, VideoMode::Text80x25));
}

TEST(Machine, SetModeFailsWhenTheAdapterLacksIt) {
  FrontEnd none;
  VirtualClock clock(Date{1, 1, 1990});
  test::TempDir dir;
  Machine m(none, clock, DosFiles(dir.path()));
  m.setInstalledAdapter(Adapter::Ega);
  EXPECT_FALSE(m.setMode(VideoMode::Vga640x480));
  EXPECT_EQ(m.display().mode, VideoMode::Text80x25);
  EXPECT_TRUE(m.setMode(VideoMode::Ega640x350));
  EXPECT_EQ(m.display().mode, VideoMode::Ega640x350);
  EXPECT_EQ(m.graphics().frame().width(), 640);
  EXPECT_EQ(m.graphics().frame().height(), 350);
  EXPECT_EQ(m.graphics().geometry().rows, 25);
  m.setTextMode();
  EXPECT_EQ(m.display().mode, VideoMode::Text80x25);
}

TEST(GraphicsText, GlyphsAtTheCellsOfEachModesGrid) {
  struct Case {
    VideoMode mode;
    int rows, cols, cellHeight;
  };
  for (const Case& c :
       {Case{VideoMode::Cga320x200, 25, 40, 8}, Case{VideoMode::Ega640x350, 25, 80, 14},
        Case{VideoMode::Vga640x480, 30, 80, 16}}) {
    GraphicsScreen g;
    g.setMode(c.mode);
    ASSERT_EQ(g.geometry().rows, c.rows);
    ASSERT_EQ(g.geometry().cols, c.cols);
    const ConsoleFont& font = vgaFont(c.cellHeight);
    ASSERT_FALSE(font.empty()) << "console font of height " << c.cellHeight << " missing";
    g.locate(c.rows, c.cols - 1);
    g.setTextColor(2);
    g.print("AB");
    for (int i = 0; i < 2; ++i) {
      const uint8_t* glyph = font.glyph(static_cast<uint8_t>('A' + i));
      int x0 = (c.cols - 2 + i) * 8, y0 = (c.rows - 1) * c.cellHeight;
      for (int y = 0; y < c.cellHeight; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(g.frame().at(x0 + x, y0 + y), (glyph[y] & (0x80 >> x)) ? 2 : 0);
    }
    // The glyphs are real letters, not blanks.
    int lit = 0;
    for (int y = 0; y < c.cellHeight; ++y) lit += font.glyph('A')[y] != 0;
    EXPECT_GT(lit, c.cellHeight / 2);
  }
}

// The font compiled into the program is the host's console fonts as assembled when read.
TEST(ConsoleFonts, TheCompiledInFontIsTheHostsFontsAssembled) {
  for (int h : {8, 14, 16}) {
    const ConsoleFont& built = vgaFont(h);
    const ConsoleFont read = assembleVgaFont(KIRVO_FONT_DIR, h);
    ASSERT_EQ(built.height(), h);
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      EXPECT_EQ(built.present(byte), read.present(byte)) << "byte " << b << " at height " << h;
      EXPECT_EQ(built.standIn(byte), read.standIn(byte)) << "byte " << b << " at height " << h;
      EXPECT_TRUE(std::equal(built.glyph(byte), built.glyph(byte) + h, read.glyph(byte)))
          << "byte " << b << " at height " << h;
    }
  }
  EXPECT_EQ(vgaFont(12).height(), 12);  // no such font: a blank one
  EXPECT_TRUE(vgaFont(12).empty());
}

TEST(ConsoleFonts, EveryCodePage437CharacterHasAGlyph) {
  for (int h : {8, 14, 16}) {
    const ConsoleFont& font = vgaFont(h);
    for (int b = 1; b < 255; ++b) {
      if (b == ' ') continue;
      const uint8_t* g = font.glyph(static_cast<uint8_t>(b));
      EXPECT_TRUE(std::any_of(g, g + h, [](uint8_t row) { return row != 0; }))
          << "byte " << b << " at height " << h;
    }
  }
}

std::vector<uint8_t> glyphRows(const ConsoleFont& f, uint8_t b) {
  return {f.glyph(b), f.glyph(b) + f.height()};
}

// A glyph at another cell height: rows repeated to grow, merged to shrink.
std::vector<uint8_t> scaledGlyph(const ConsoleFont& f, uint8_t b, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int r = y * f.height() / h; r < std::max(y * f.height() / h + 1, (y + 1) * f.height() / h);
         ++r)
      out[static_cast<size_t>(y)] |= f.glyph(b)[r];
  return out;
}

bool isBlank(uint8_t b) {
  return b == 0 || b == ' ' || b == 255;
}

// True when the font has a glyph for the byte's character (an empty one only for the blanks).
bool hasGlyph(const ConsoleFont& f, uint8_t b) {
  const std::vector<uint8_t> g = glyphRows(f, b);
  return f.has(b) && (isBlank(b) || std::any_of(g.begin(), g.end(), [](uint8_t r) { return r; }));
}

// The byte other than `b` (and the blanks) that the font draws with these rows, or 0.
int drawnFor(const ConsoleFont& f, uint8_t b, const std::vector<uint8_t>& rows) {
  for (int o = 1; o < 255; ++o)
    if (o != b && !isBlank(static_cast<uint8_t>(o)) &&
        glyphRows(f, static_cast<uint8_t>(o)) == rows)
      return o;
  return 0;
}

TEST(ConsoleFonts, EveryCodePage437CharacterAsThePcDrawsIt) {
  std::vector<ConsoleFont> set;  // the host's fonts the graphics text is drawn with
  for (const char* family : {"Uni2-VGA", "FullGreek-VGA"})
    for (int h : {8, 14, 16}) {
      auto f = ConsoleFont::load(std::filesystem::path(KIRVO_FONT_DIR) /
                                 (family + std::to_string(h) + ".psf.gz"));
      ASSERT_TRUE(f) << family << h;
      set.push_back(*f);
    }
  struct Shape {
    uint8_t byte;
    test::Triangle shape;
  };
  const Shape triangles[] = {{16, test::Triangle::Right},
                             {17, test::Triangle::Left},
                             {30, test::Triangle::Up},
                             {31, test::Triangle::Down}};
  for (int h : {8, 14, 16}) {
    SCOPED_TRACE(h);
    const ConsoleFont& font = vgaFont(h);
    const ConsoleFont& unicode = set[h == 8 ? 0 : h == 14 ? 1 : 2];
    int fromUnicode = 0, borrowed = 0;
    std::vector<int> pc;
    for (int i = 1; i <= 255; ++i) {
      const auto b = static_cast<uint8_t>(i);
      SCOPED_TRACE(i);
      const std::vector<uint8_t> g = glyphRows(font, b);
      if (isBlank(b)) {
        EXPECT_EQ(g, std::vector<uint8_t>(static_cast<size_t>(h), 0));
        continue;
      }
      // Every byte has a glyph of its own: no two look the same.
      EXPECT_EQ(drawnFor(font, b, g), 0);
      const Shape* t = std::find_if(std::begin(triangles), std::end(triangles),
                                    [b](const Shape& s) { return s.byte == b; });
      if (t != std::end(triangles)) {
        EXPECT_EQ(test::triangleOf(g), t->shape);
        pc.push_back(i);
      } else if (hasGlyph(unicode, b) && !drawnFor(font, b, glyphRows(unicode, b))) {
        // The Unicode font's glyph for the byte's character, unless it is another's.
        EXPECT_EQ(g, glyphRows(unicode, b));
        ++fromUnicode;
      } else if (std::any_of(set.begin(), set.end(), [&](const ConsoleFont& f) {
                   return hasGlyph(f, b) && scaledGlyph(f, b, h) == g;
                 })) {
        ++borrowed;  // from another size or font of the set
      } else {
        pc.push_back(i);  // the PC's own, where no font of the set draws it
      }
    }
    // The PC's own glyphs: the four triangles, and at 8 pixels alpha, Gamma, Theta, Omega, phi
    // (drawn by the fonts there like the box corners, beta and the division sign).
    const std::vector<int> pcOwn = h == 8
                                       ? std::vector<int>{16, 17, 30, 31, 224, 226, 233, 234, 237}
                                       : std::vector<int>{16, 17, 30, 31};
    EXPECT_EQ(pc, pcOwn);
    EXPECT_GT(fromUnicode, 190);
    std::cout << h << ": " << fromUnicode << " from Uni2-VGA" << h << ", " << borrowed
              << " borrowed, " << pc.size() << " the PC's own\n";
  }
}

TEST(RenderText, CellsInTheirColoursAndBlinkingForegroundsHiddenOffPhase) {
  TextScreen t;
  t.put(1, 1, 'A', 0x1E);         // yellow on blue
  t.put(1, 2, 'B', 0x80 | 0x4F);  // blinking white on red
  const uint8_t* a = vgaFont(16).glyph('A');
  const uint8_t* b = vgaFont(16).glyph('B');
  for (bool on : {true, false}) {
    RgbImage img = renderText(t, on);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    auto px = [&](int x, int y) {
      const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3];
      return Rgb{p[0], p[1], p[2]};
    };
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(px(x, y), (a[y] & (0x80 >> x)) ? textColorRgb(14) : textColorRgb(1));
        EXPECT_EQ(px(8 + x, y), (on && (b[y] & (0x80 >> x))) ? textColorRgb(15) : textColorRgb(4));
      }
  }
}

TEST(GraphicsText, WrapsAndScrollsAtTheBottom) {
  GraphicsScreen g;
  g.setMode(VideoMode::Cga320x200);
  EXPECT_EQ(g.textColor(), 3);
  g.locate(25, 40);
  g.print("XY");  // X at the last cell, Y wraps and scrolls
  EXPECT_EQ(g.cursorRow(), 25);
  EXPECT_EQ(g.cursorCol(), 2);
  const ConsoleFont& font = vgaFont(8);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(g.frame().at(x, 192 + y), (font.glyph('Y')[y] & (0x80 >> x)) ? 3 : 0);
      lit += g.frame().at(312 + x, 184 + y) != 0;
    }
  EXPECT_GT(lit, 0);  // X moved up one row
}

TEST(HeadlessSnapshot, GraphicsModeIsWrittenAsAPngWithThePalette) {
  test::TempDir snaps, dir;
  HeadlessFrontEnd fe({SnapToken{"pic", false}}, snaps.path());
  VirtualClock clock(Date{1, 1, 1990});
  Machine m(fe, clock, DosFiles(dir.path()));
  ASSERT_TRUE(m.setMode(VideoMode::Ega640x350));
  m.graphics().setPaletteEntry(0, 8);
  m.graphics().setPaletteEntry(3, 38);
  m.graphics().painter().fillBox(10, 20, 19, 29, 3);
  EXPECT_THROW(m.waitKey(), ScriptEnded);
  auto png = readPng(snaps / "pic.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 350);
  auto px = [&](int x, int y) {
    const uint8_t* p =
        png->rgb.data() + (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(px(0, 0), egaColorRgb(8));
  EXPECT_EQ(px(15, 25), egaColorRgb(38));
  EXPECT_EQ(*png, renderGraphics(m.graphics()));
  EXPECT_TRUE(snaps.exists("final.png"));
  EXPECT_FALSE(snaps.exists("pic.txt"));
}

}  // namespace
}  // namespace kirvo

namespace kirvo {
namespace {

std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

TEST(ConsoleFonts, ParsesPsf1AndPsf2WithTheirUnicodeTables) {
  // PSF 2: two glyphs of two rows; glyph 0 is "A", glyph 1 is U+2550 and, in a sequence, "B".
  std::string psf2 =
      le32(0x864ab572) + le32(0) + le32(32) + le32(1) + le32(2) + le32(2) + le32(2) + le32(8);
  psf2 += std::string("\x81\x42\x24\x18", 4);
  psf2 += std::string(
      "A\xFF\xE2\x95\x90\xFE"
      "B\xFF",
      8);
  auto f2 = ConsoleFont::parse(psf2);
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->height(), 2);
  EXPECT_EQ(f2->glyph('A')[0], 0x81);
  EXPECT_EQ(f2->glyph(205)[1], 0x18);  // code page 437 byte 205 is U+2550
  EXPECT_FALSE(f2->has('B'));          // a sequence names no single character
  EXPECT_EQ(f2->glyph('B')[0], 0);

  // PSF 1: 256 glyphs of one row with a table giving glyph 1 to "Z" and U+25B6 (the font's
  // right-pointing triangle, taken for code page 437's byte 16).
  std::string psf1 = std::string("\x36\x04\x02\x01", 4);
  for (int i = 0; i < 256; ++i) psf1 += static_cast<char>(i);
  for (int g = 0; g < 256; ++g) {
    if (g == 1) psf1 += std::string("Z\0\xB6\x25", 4);
    psf1 += std::string("\xFF\xFF", 2);
  }
  auto f1 = ConsoleFont::parse(psf1);
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->glyph('Z')[0], 1);
  EXPECT_EQ(f1->glyph(16)[0], 1);
  EXPECT_FALSE(f1->has('A'));

  EXPECT_FALSE(ConsoleFont::parse("not a font"));
  EXPECT_FALSE(ConsoleFont::parse(psf2.substr(0, 34)));  // glyphs cut short
}

TEST(ConsoleFonts, AnotherCharactersGlyphIsOnlyAStandInAndGivesWayToAGlyphOfItsOwn) {
  // PSF 2 fonts of glyphs two rows high. In `single`, glyph 0 is drawn for U+2500 (byte 196)
  // and also named for U+2550 (byte 205); glyph 1 for U+2191 (byte 24, the arrow) and also for
  // U+25B2 (byte 30, the triangle).
  auto psf2 = [](int glyphs, const std::string& bitmaps, const std::string& table) {
    return le32(0x864ab572) + le32(0) + le32(32) + le32(1) + le32(static_cast<uint32_t>(glyphs)) +
           le32(2) + le32(2) + le32(8) + bitmaps + table;
  };
  auto single =
      ConsoleFont::parse(psf2(2, std::string("\x00\xFF\x18\x3C", 4),
                              "\xE2\x94\x80\xE2\x95\x90\xFF\xE2\x86\x91\xE2\x96\xB2\xFF"));
  ASSERT_TRUE(single);
  EXPECT_TRUE(single->has(196));
  EXPECT_TRUE(single->has(24));
  EXPECT_FALSE(single->has(205));
  EXPECT_TRUE(single->standIn(205));
  EXPECT_TRUE(single->standIn(30));
  EXPECT_EQ(single->glyph(205)[1], 0xFF);  // still there as a last resort

  // `doubled` draws U+2550 of its own, four rows high; U+2500 there is not taken over.
  std::string tall = le32(0x864ab572) + le32(0) + le32(32) + le32(1) + le32(2) + le32(4) + le32(4) +
                     le32(8) + std::string("\xFF\x00\xFF\x00\x00\x00\xFF\x00", 8) +
                     "\xE2\x95\x90\xFF\xE2\x94\x80\xFF";
  auto doubled = ConsoleFont::parse(tall);
  ASSERT_TRUE(doubled);
  EXPECT_TRUE(doubled->has(205));
  // Shrunk to two rows, each row merges two: the lines one pixel thin are kept.
  EXPECT_EQ(doubled->glyphAt(205, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(doubled->glyphAt(196, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));

  ConsoleFont font = *single;
  font.borrowMissing(*doubled);
  EXPECT_TRUE(font.has(205));
  EXPECT_EQ(font.glyph(205)[0], 0xFF);
  EXPECT_EQ(font.glyph(205)[1], 0xFF);
  EXPECT_EQ(font.glyph(196)[0], 0x00);  // its own kept
  EXPECT_TRUE(font.standIn(30));        // no font here draws the triangle
  const uint8_t up[2] = {0x18, 0x7E};
  font.setGlyph(30, up);
  EXPECT_TRUE(font.has(30));
  EXPECT_EQ(font.glyph(30)[1], 0x7E);
}

TEST(GraphicsText, CellsStillHoldingTheirGlyphs) {
  GraphicsScreen g;
  g.setMode(VideoMode::Vga640x480);
  g.locate(2, 5);
  g.print("AB C");
  g.drawChar(30, 80, 'z', 3);
  EXPECT_EQ(
      g.textCells(),
      (std::vector<GraphicsText>{
          {2, 5, 'A', 15}, {2, 6, 'B', 15}, {2, 7, ' ', 15}, {2, 8, 'C', 15}, {30, 80, 'z', 3}}));
  // A box filled over "A" and a written cell drawn over again with another glyph; a line
  // only crossing "B" leaves it.
  g.painter().fillBox(32, 16, 39, 31, 9);
  g.painter().line(40, 16, 47, 31, 9);
  g.drawChar(2, 8, 'D', 4);
  EXPECT_EQ(g.textCells(),
            (std::vector<GraphicsText>{
                {2, 6, 'B', 15}, {2, 7, ' ', 15}, {2, 8, 'D', 4}, {30, 80, 'z', 3}}));
  // Scrolling moves the text up a row; a new mode forgets it.
  g.locate(30, 1);
  g.newLine();
  EXPECT_EQ(g.textCells().back(), (GraphicsText{29, 80, 'z', 3}));
  g.setMode(VideoMode::Ega640x350);
  EXPECT_TRUE(g.textCells().empty());
}

// A track across a city label on the 320 x 200 map: the label stays whole, its blank too;
// a blank crossed with no word beyond it, and a letter under a thick stroke, drop out.
TEST(GraphicsText, ALabelCrossedByALineStaysWhole) {
  GraphicsScreen g;
  g.setMode(VideoMode::Cga320x200);
  auto shown = [&] {
    std::string s;
    int col = 0;
    for (const GraphicsText& t : g.textCells()) {
      if (t.row == 10) {
        if (col && t.col != col + 1) s += '|';
        s += static_cast<char>(t.ch);
        col = t.col;
      }
    }
    return s;
  };
  g.locate(10, 5);
  g.print("Houston, TX ");  // row 10: y 72-79; columns 5-16: x 32-127
  EXPECT_EQ(shown(), "Houston, TX ");
  g.painter().line(30, 70, 130, 80, 1);
  EXPECT_EQ(shown(), "Houston, TX");
  g.painter().fillBox(56, 72, 59, 79, 1);  // the left half of the "s" at column 8
  EXPECT_EQ(shown(), "Hou|ton, TX");
  // A blank on its own gives way to a line crossing it.
  g.locate(5, 20);
  g.print(" ");
  ASSERT_EQ(g.textCells().front(), (GraphicsText{5, 20, ' ', 3}));
  g.painter().line(150, 30, 160, 41, 2);
  EXPECT_NE(g.textCells().front().row, 5);
}

}  // namespace
}  // namespace kirvo
