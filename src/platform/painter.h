// Drawing on a framebuffer in logical coordinates, with the conventions of the classic PC
// graphics library: a logical window stretched over the whole screen with y growing downwards,
// 16-bit line styles, a pen that remembers the last point, circles and arcs with the radius
// measured along x, flood fill up to a border colour, and saving and restoring pixel blocks.
// Everything outside the screen is clipped silently.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/framebuffer.h"

namespace kirvo {

struct LogicalPoint {
  double x = 0;
  double y = 0;
};

// The rectangle between two corners of the view, both included.
struct LogicalBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Pixels of the screen from (left, top) to (right, bottom), all included.
struct PixelBounds {
  int left, top, right, bottom;
};

// A saved rectangle of pixels (GET); pixels off the screen were saved as colour 0.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

enum class PutMode { Pset, Xor };

inline constexpr uint16_t kSolidLine = 0xFFFF;

class Painter {
 public:
  // The framebuffer outlives the painter; its size may change between calls.
  explicit Painter(Framebuffer& frame) : frame_(frame) {}

  // The logical window: (left, top) falls on the top-left pixel and (right, bottom) on the
  // bottom-right one, each axis scaled on its own. Equal edges are ignored.
  void setWindow(double left, double top, double right, double bottom);
  // Back to pixel coordinates.
  void clearWindow() { window_.reset(); }
  // A logical point on the pixel grid (not rounded).
  double pixelX(double x) const;
  double pixelY(double y) const;
  // Pixels per logical unit along x.
  double xScale() const;

  // The pen: where the last drawing ended (a line's end, a point, a circle's centre).
  LogicalPoint pen() const { return pen_; }
  void moveTo(double x, double y) { pen_ = {x, y}; }
  void moveBy(double dx, double dy) { pen_ = {pen_.x + dx, pen_.y + dy}; }

  void pset(double x, double y, int colour);
  // The colour at a point, or -1 off the screen.
  int point(double x, double y) const;

  // Lines include both end points. The style's bit 15 is the first pixel; the pattern runs on
  // from one line to the next while the same style is used.
  void line(double x1, double y1, double x2, double y2, int colour, uint16_t style = kSolidLine);
  void lineTo(double x, double y, int colour, uint16_t style = kSolidLine);
  void lineBy(double dx, double dy, int colour, uint16_t style = kSolidLine);
  void box(double x1, double y1, double x2, double y2, int colour, uint16_t style = kSolidLine);
  void fillBox(double x1, double y1, double x2, double y2, int colour);

  // The aspect is the ratio of the vertical to the horizontal radius in pixels; by default the
  // one that makes a circle round on a 4:3 screen. Above 1 the radius is the vertical one.
  void circle(double x, double y, double radius, int colour,
              std::optional<double> aspect = std::nullopt);
  // An arc counter-clockwise as seen on the screen, from `start` to `end` (radians, 0 pointing
  // right). A negative angle also draws the radius to that end.
  void arc(double x, double y, double radius, int colour, double start, double end,
           std::optional<double> aspect = std::nullopt);

  // Fills the area around (x, y) up to pixels of the border colour (4-connected).
  void paint(double x, double y, int fill, int border);
  // The same, kept inside the rectangle between two corners (both included), so that a fill
  // whose border has a gap cannot spread beyond it.
  void paintWithin(double x, double y, int fill, int border, const LogicalBox& within);

  // Saves the pixels of the rectangle between two corners (both included).
  PixelBlock get(double x1, double y1, double x2, double y2) const;
  PixelBlock get(const LogicalBox& b) const { return get(b.x1, b.y1, b.x2, b.y2); }
  // Puts a saved block back with its top-left pixel at (x, y).
  void put(double x, double y, const PixelBlock& block, PutMode mode = PutMode::Pset);

  // Every pixel colour 0.
  void clear();

 private:
  void plot(long x, long y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < frame_.width() && y < frame_.height())
      frame_.set(static_cast<int>(x), static_cast<int>(y), colour);
  }
  // The pixels of the box between two points of the view, clipped to the screen; nullopt when
  // none of it is on the screen.
  std::optional<PixelBounds> boxPixels(double x1, double y1, double x2, double y2) const;
  void fillWithin(double x, double y, int fill, int border, const PixelBounds& bounds);
  bool styleBit();
  void drawLine(double px1, double py1, double px2, double py2, uint8_t colour, uint16_t style);
  void ellipse(double x, double y, double radius, uint8_t colour, std::optional<double> aspect,
               std::optional<double> start, std::optional<double> end);

  Framebuffer& frame_;
  std::optional<LogicalBox> window_;  // (x1, y1) on the top-left pixel, (x2, y2) bottom-right
  LogicalPoint pen_;
  uint16_t style_ = kSolidLine;
  int styleBit_ = 15;
  std::vector<uint8_t> visited_;  // flood fill scratch, all zero between fills
};

}  // namespace kirvo
