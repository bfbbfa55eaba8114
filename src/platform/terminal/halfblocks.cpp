#include "platform/terminal/halfblocks.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/terminal/pccolors.h"

namespace kirvo {

namespace {

// PC colour order is blue-green-red in bits 0-2; curses order is red-green-blue.
constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

HalfBlockLayout halfBlockLayout(int cols, int rows) {
  HalfBlockLayout l;
  l.rows = std::max(0, rows);
  l.cols = static_cast<int>(std::lround(l.rows * 2 * 4 / 3.0));
  if (l.cols > cols) {
    l.cols = std::max(0, cols);
    l.rows = std::min(l.rows, static_cast<int>(std::lround(l.cols * 3 / 4.0 / 2)));
  }
  l.top = (rows - l.rows) / 2;
  l.left = (cols - l.cols) / 2;
  return l;
}

std::vector<bool> textPixels(const std::vector<GraphicsText>& text, const ModeGeometry& g) {
  std::vector<bool> mask(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), false);
  for (const GraphicsText& t : text)
    for (int y = (t.row - 1) * g.cellHeight; y < t.row * g.cellHeight && y < g.height; ++y)
      for (int x = (t.col - 1) * 8; x < t.col * 8 && x < g.width; ++x)
        if (x >= 0 && y >= 0)
          mask[static_cast<size_t>(y) * g.width + static_cast<size_t>(x)] = true;
  return mask;
}

namespace {

// What a pixel is to the eye, least first: a pixel a half cell shows only when nothing of a
// higher kind is in its box.
enum Kind : uint8_t { kNothing, kDot, kArea, kThin };

// A colour is an area's (land's) when many of its pixels lie in runs of it both across and
// down longer than a storm's symbol is wide: a 50th of the picture's width, one pixel in a
// hundred of the picture. Every pixel of such a colour is area, its edges too, so that a line
// through it wins the boxes along it.
constexpr int kAreaShare = 100;

std::vector<uint8_t> pixelKinds(const RgbImage& image, Rgb background,
                                const std::vector<bool>& text) {
  const int w = image.width, h = image.height;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  const int areaRun = std::max(4, w / 50);
  // Each pixel as a number of its colour, so that pixels compare as bytes (a picture of a
  // graphics screen has 16 colours at most; beyond 255, the rest share the last number).
  std::vector<Rgb> colours;
  std::vector<uint8_t> index(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = image.rgb.data() + i * 3;
    const Rgb c{p[0], p[1], p[2]};
    size_t k = 0;
    while (k < colours.size() && !(colours[k] == c)) ++k;
    if (k == colours.size() && k < 255) colours.push_back(c);
    index[i] = static_cast<uint8_t>(std::min<size_t>(k, 255));
  }
  auto colour = [&](size_t i) { return index[i]; };
  const uint8_t none =
      static_cast<uint8_t>(std::find(colours.begin(), colours.end(), background) - colours.begin());
  // The length of the run of one colour through each pixel, across and down.
  std::vector<uint16_t> across(n), down(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      const size_t first = static_cast<size_t>(y) * w + x;
      int end = x + 1;
      while (end < w && colour(first + static_cast<size_t>(end - x)) == colour(first)) ++end;
      for (int k = x; k < end; ++k)
        across[first + static_cast<size_t>(k - x)] =
            static_cast<uint16_t>(std::min(end - x, 65535));
      x = end;
    }
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h;) {
      const size_t first = static_cast<size_t>(y) * w + x;
      int end = y + 1;
      while (end < h && colour(static_cast<size_t>(end) * w + x) == colour(first)) ++end;
      for (int k = y; k < end; ++k)
        down[static_cast<size_t>(k) * w + x] = static_cast<uint16_t>(std::min(end - y, 65535));
      y = end;
    }
  std::vector<size_t> thick(256, 0);  // pixels of each colour in runs both ways
  for (size_t i = 0; i < n; ++i)
    if (across[i] >= areaRun && down[i] >= areaRun) ++thick[colour(i)];
  auto areaColour = [&](uint8_t c) { return thick[c] * kAreaShare >= n; };
  // A dotted line's pixel has no neighbour of its colour and the next dot of its line a few
  // pixels on, across or down; a colour most of whose pixels are such dots is a dotted line's,
  // as the grid's is, and all its pixels are dots (where grid lines cross, the dots touch). A
  // track drawn over by others leaves lone pixels too, but not in rows.
  std::vector<size_t> dots(256, 0), all(256, 0);
  auto same = [&](int xx, int yy, uint8_t c) {
    return xx >= 0 && yy >= 0 && xx < w && yy < h && colour(static_cast<size_t>(yy) * w + xx) == c;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t c = colour(static_cast<size_t>(y) * w + x);
      if (c == none) continue;
      bool dot = true;
      for (int dy = -1; dy <= 1 && dot; ++dy)
        for (int dx = -1; dx <= 1 && dot; ++dx)
          if ((dx || dy) && same(x + dx, y + dy, c)) dot = false;
      if (dot) {
        bool inLine = false;
        for (int d = 2; d <= 4 && !inLine; ++d)
          inLine = same(x - d, y, c) || same(x + d, y, c) || same(x, y - d, c) || same(x, y + d, c);
        dot = inLine;
      }
      dots[c] += dot;
      ++all[c];
    }
  auto dotColour = [&](uint8_t c) { return 2 * dots[c] > all[c]; };
  // A pixel of a stipple or a hatch laid over the picture (a forecast cone) touches none of its
  // colour across or down, has one a few pixels on both across and down, and is not half of a
  // checkerboard: a dot, whatever else its colour draws, so the coast and the land under the
  // pattern win their boxes and over the sea it shows lightly.
  auto patternDot = [&](int x, int y, uint8_t c) {
    if (same(x - 1, y, c) || same(x + 1, y, c) || same(x, y - 1, c) || same(x, y + 1, c))
      return false;
    if ((same(x - 1, y - 1, c) || same(x + 1, y + 1, c)) &&
        (same(x + 1, y - 1, c) || same(x - 1, y + 1, c)))
      return false;
    bool inRow = false, inColumn = false;
    for (int d = 2; d <= 4; ++d) {
      inRow = inRow || same(x - d, y, c) || same(x + d, y, c);
      inColumn = inColumn || same(x, y - d, c) || same(x, y + d, c);
    }
    return inRow && inColumn;
  };
  std::vector<uint8_t> kind(n, kNothing);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = colour(i);
    if (c == none || (!text.empty() && text[i])) continue;
    const int x = static_cast<int>(i % static_cast<size_t>(w)),
              y = static_cast<int>(i / static_cast<size_t>(w));
    kind[i] = patternDot(x, y, c) ? kDot : areaColour(c) ? kArea : dotColour(c) ? kDot : kThin;
  }
  return kind;
}

}  // namespace

std::vector<HalfCell> halfBlockCells(const RgbImage& image, Rgb background, int cols, int rows,
                                     const std::vector<bool>& text) {
  std::vector<HalfCell> cells;
  if (cols <= 0 || rows <= 0 || image.width <= 0 || image.height <= 0) return cells;
  cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  const std::vector<uint8_t> kinds = pixelKinds(image, background, text);
  auto span = [](int i, int n, int size) {
    int a = static_cast<int>(static_cast<long long>(i) * size / n);
    int b = static_cast<int>(static_cast<long long>(i + 1) * size / n);
    return std::pair{std::min(a, size - 1), std::max(b, a + 1)};
  };
  struct Count {
    Rgb colour;
    int n;
  };
  // The colours of a half cell's pixels of their highest kind, most common first.
  struct HalfColours {
    uint8_t kind = kNothing;
    std::vector<Count> counts;
  };
  auto halfColours = [&](int hy, int cx) {
    HalfColours b;
    auto [y0, y1] = span(hy, rows * 2, image.height);
    auto [x0, x1] = span(cx, cols, image.width);
    for (int y = y0; y < y1 && y < image.height; ++y) {
      const size_t row = static_cast<size_t>(y) * image.width;
      for (int x = x0; x < x1 && x < image.width; ++x) {
        const uint8_t k = kinds[row + static_cast<size_t>(x)];
        if (k == kNothing || k < b.kind) continue;
        if (k > b.kind) {
          b.kind = k;
          b.counts.clear();
        }
        const uint8_t* p = image.rgb.data() + (row + static_cast<size_t>(x)) * 3;
        Rgb c{p[0], p[1], p[2]};
        auto it = std::find_if(b.counts.begin(), b.counts.end(),
                               [&](const Count& q) { return q.colour == c; });
        if (it == b.counts.end())
          b.counts.push_back({c, 1});
        else
          ++it->n;
      }
    }
    // Dots, in every other half cell: a dotted line stays dotted, lighter than a track.
    if (b.kind == kDot && (hy + cx) % 2) b.counts.clear();
    std::stable_sort(b.counts.begin(), b.counts.end(),
                     [](const Count& p, const Count& q) { return p.n > q.n; });
    return b;
  };
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < cols; ++cx) {
      HalfColours upper = halfColours(2 * cy, cx), lower = halfColours(2 * cy + 1, cx);
      HalfCell& cell = cells[static_cast<size_t>(cy) * cols + cx];
      cell.top = upper.counts.empty() ? background : upper.counts[0].colour;
      cell.bottom = lower.counts.empty() ? background : lower.counts[0].colour;
      // Two lines through one cell (tracks that cross or run together): where both halves
      // would show the same one, the half where the other has more pixels shows the other;
      // where only one half has lines, the other half shows its second line.
      auto second = [](const HalfColours& b) { return b.counts.size() > 1 ? b.counts[1].n : 0; };
      if (upper.kind == kThin && lower.kind == kThin && cell.top == cell.bottom) {
        if (second(lower) > 0 && second(lower) >= second(upper))
          cell.bottom = lower.counts[1].colour;
        else if (second(upper) > 0)
          cell.top = upper.counts[1].colour;
      } else if (upper.kind == kThin && lower.kind != kThin && second(upper) > 0) {
        cell.bottom = upper.counts[1].colour;
      } else if (lower.kind == kThin && upper.kind != kThin && second(lower) > 0) {
        cell.top = lower.counts[1].colour;
      }
    }
  return cells;
}

int nearestPcColor(Rgb c, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (distance(c, textColorRgb(i)) < distance(c, textColorRgb(best))) best = i;
  return best;
}

int nearestTerminalColor(Rgb c, int colors) {
  // Colours 0-15 are the terminal's own, which seldom look like the PC's: a terminal of 256
  // colours shows the picture in the same cube and grey ramp as the text screens.
  if (colors >= 256) return nearestCube256(c);
  return kAnsiOfPc[nearestPcColor(c)];
}

HalfBlockGlyph halfBlockGlyph(int topPc, int bottomPc) {
  auto attr = [](int fg, int bg) { return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15)); };
  if (topPc == bottomPc)
    return topPc < 8 ? HalfBlockGlyph{U' ', attr(0, topPc)}
                     : HalfBlockGlyph{0x2588, attr(topPc, 0)};  // a full block
  if (bottomPc < 8 || topPc >= 8) return {kUpperHalf, attr(topPc, bottomPc)};
  return {kLowerHalf, attr(bottomPc, topPc)};
}

std::vector<OverlayChar> halfBlockText(const std::vector<GraphicsText>& text, int gridRows,
                                       int gridCols, const HalfBlockLayout& l, int termCols) {
  std::vector<OverlayChar> out;
  if (gridRows <= 0 || gridCols <= 0 || l.rows <= 0 || l.cols <= 0 || termCols <= 0) return out;
  const int bottom = l.top + l.rows;  // one past the last terminal row of the picture
  struct Run {
    size_t first, last;  // [first, last) of `text`
    int x = 0, y = -1;   // where it starts on the terminal; y -1 when off the picture
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || text[i].row != text[i - 1].row || text[i].col != text[i - 1].col + 1)
      runs.push_back({i, i + 1});
    else
      runs.back().last = i + 1;
  }
  auto length = [](const Run& r) { return static_cast<int>(r.last - r.first); };
  // On each grid row, left to right: a run starts at the terminal cell nearest to its first
  // cell, or a blank after the run before when that one is longer than the picture makes room
  // for; runs passing the terminal's right edge move left to end there, those before with them.
  for (size_t a = 0; a < runs.size();) {
    size_t b = a;
    int end = INT_MIN / 2;
    for (; b < runs.size() && text[runs[b].first].row == text[runs[a].first].row; ++b) {
      const int col = text[runs[b].first].col;
      runs[b].x = std::max(l.left + static_cast<int>((col - 0.5) * l.cols / gridCols), end + 1);
      end = runs[b].x + length(runs[b]);
    }
    int limit = termCols;
    for (size_t r = b; r-- > a;) {
      runs[r].x = std::max(0, std::min(runs[r].x, limit - length(runs[r])));
      limit = runs[r].x - 1;
    }
    a = b;
  }
  // What each terminal cell shows: an index into `out`, and the grid row it came from.
  std::vector<int> at(static_cast<size_t>(bottom) * static_cast<size_t>(termCols), -1);
  std::vector<int> rowOf;
  auto cell = [&](int y, int x) -> int& {
    return at[static_cast<size_t>(y) * static_cast<size_t>(termCols) + static_cast<size_t>(x)];
  };
  for (Run& r : runs) {
    const GraphicsText& head = text[r.first];
    int y = l.top + static_cast<int>((head.row - 0.5) * l.rows / gridRows);
    if (y < 0 || y >= bottom) continue;
    // Another grid row's text in the way: the run goes a row down while there is room.
    auto blocked = [&](int yy) {
      for (size_t i = r.first; i < r.last; ++i) {
        const int x = r.x + static_cast<int>(i - r.first);
        if (x >= termCols) break;
        const int o = cell(yy, x);
        if (o >= 0 && rowOf[static_cast<size_t>(o)] != head.row) return true;
      }
      return false;
    };
    while (y + 1 < bottom && blocked(y)) ++y;
    r.y = y;
    for (size_t i = r.first; i < r.last; ++i) {
      const int x = r.x + static_cast<int>(i - r.first);
      if (x >= termCols) break;
      const GraphicsText& t = text[i];
      int& o = cell(y, x);
      if (o >= 0) {
        OverlayChar& before = out[static_cast<size_t>(o)];
        // On its own row a blank never hides a character.
        if (t.ch == ' ' && before.ch != ' ' && rowOf[static_cast<size_t>(o)] == t.row) continue;
        before.ch = t.ch;
        before.colour = t.colour;
        rowOf[static_cast<size_t>(o)] = t.row;
        continue;
      }
      o = static_cast<int>(out.size());
      out.push_back({y, x, t.ch, t.colour});
      rowOf.push_back(t.row);
    }
  }
  // Where the picture has more columns than the grid, a run's characters take less room than
  // its cells cover: the rest of the cells, those whose middle lies over the run, are blanks,
  // as the grid cells are there, so no smear of the glyphs shows beside the text.
  for (const Run& r : runs) {
    if (r.y < 0) continue;
    const GraphicsText& head = text[r.first];
    const long long from = 2LL * (head.col - 1) * l.cols, to = 2LL * text[r.last - 1].col * l.cols;
    for (int px = 0; px < l.cols; ++px) {
      const long long middle = (2LL * px + 1) * gridCols;
      if (middle < from) continue;
      if (middle >= to) break;
      const int x = l.left + px;
      if (x < 0 || x >= termCols || cell(r.y, x) >= 0) continue;
      cell(r.y, x) = static_cast<int>(out.size());
      out.push_back({r.y, x, ' ', head.colour});
      rowOf.push_back(head.row);
    }
  }
  return out;
}

}  // namespace kirvo
