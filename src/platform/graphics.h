// The graphics screen of the three graphics modes: the framebuffer, its palette, the painter
// that draws on it, and text at the cells of the mode's text grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/painter.h"
#include "platform/palette.h"

namespace kirvo {

enum class VideoMode { Text80x25, Cga320x200, Ega640x350, Vga640x480 };

// The graphics adapter installed in the machine; each has the modes of the lesser ones. A
// monochrome display adapter (Mda) has the text mode only.
enum class Adapter { Mda, Cga, Ega, Vga };

struct ModeGeometry {
  int width, height;  // pixels
  int colours;        // palette entries in use
  int rows, cols;     // text grid
  int cellHeight;     // pixels per text row (cells are 8 wide)
};

// Text mode: the 80 x 25 cells in 8 x 16 pixels, as the window front end shows them.
ModeGeometry modeGeometry(VideoMode mode);
bool adapterHasMode(Adapter adapter, VideoMode mode);
// "EGA", "CGA" and "MDA" (any case) name those; anything else, or nothing, is a VGA.
Adapter adapterFromName(const char* name);

// A character written through the text grid that is still on the screen as it was written.
struct GraphicsText {
  int row, col;  // 1-based cell of the text grid
  uint8_t ch;
  int colour;
  bool operator==(const GraphicsText&) const = default;
};

class GraphicsScreen {
 public:
  GraphicsScreen() = default;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  // Clears the screen to colour 0 at the mode's size, with the mode's default palette, text
  // colour, cursor and no logical window.
  void setMode(VideoMode mode);
  VideoMode mode() const { return mode_; }
  // Clears the picture to colour 0, and with it the text written on it; the rest as it was.
  void clear();
  const ModeGeometry& geometry() const { return geometry_; }

  Framebuffer& frame() { return frame_; }
  const Framebuffer& frame() const { return frame_; }
  Painter& painter() { return painter_; }

  const Palette16& palette() const { return palette_; }
  // 320 x 200: the background colour (0-15) and the palette number 0 or 1.
  void setCgaColors(int background, int paletteNumber);
  // Entry 0-15 becomes an EGA colour number (640 x 350, 320 x 200) or a VGA value (640 x 480).
  void setPaletteEntry(int entry, int32_t value);
  uint64_t paletteGeneration() const { return paletteGeneration_; }

  // Text output: the cursor by 1-based row and column of the text grid, the colour number of
  // the glyphs; each cell is drawn whole, its background in colour 0.
  void setTextColor(int colour) { textColor_ = colour; }
  int textColor() const { return textColor_; }
  void locate(int row, int col);
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  // Writes at the cursor, wrapping at the last column and scrolling at the bottom.
  void print(std::string_view text);
  void newLine();
  // One glyph at a cell; cells off the grid are ignored.
  void drawChar(int row, int col, uint8_t ch, int colour);

  // The characters written through the text grid that can still be read, row by row: for
  // front ends that show text as text. A cell drawn over since drops out, unless the drawing
  // only crossed it (a quarter of its pixels at most, half its glyph's ink kept): a label
  // under a track stays whole. A crossed blank stays only between such characters.
  std::vector<GraphicsText> textCells() const;

 private:
  VideoMode mode_ = VideoMode::Text80x25;
  ModeGeometry geometry_ = modeGeometry(VideoMode::Text80x25);
  Framebuffer frame_;
  Painter painter_{frame_};
  Palette16 palette_ = defaultPalette();
  uint64_t paletteGeneration_ = 0;
  std::vector<GraphicsText> written_;  // by cell, row by row; ch 0 with colour -1 when none
  int textColor_ = 15;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace kirvo
