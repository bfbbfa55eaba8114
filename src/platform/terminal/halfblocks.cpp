#include "platform/terminal/halfblocks.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kirvo {

namespace {

// PC colour order is blue-green-red in bits 0-2; curses order is red-green-blue.
constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The colours 16-255 of a 256-colour terminal, as xterm defines them.
Rgb xterm256(int n) {
  if (n >= 232) {
    auto v = static_cast<uint8_t>(8 + (n - 232) * 10);
    return {v, v, v};
  }
  static constexpr uint8_t kLevel[6] = {0, 95, 135, 175, 215, 255};
  int i = n - 16;
  return {kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6]};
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

std::vector<HalfCell> halfBlockCells(const RgbImage& image, Rgb background, int cols, int rows) {
  std::vector<HalfCell> cells;
  if (cols <= 0 || rows <= 0 || image.width <= 0 || image.height <= 0) return cells;
  cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  auto span = [](int i, int n, int size) {
    int a = static_cast<int>(static_cast<long long>(i) * size / n);
    int b = static_cast<int>(static_cast<long long>(i + 1) * size / n);
    return std::pair{std::min(a, size - 1), std::max(b, a + 1)};
  };
  struct Count {
    Rgb colour;
    int n;
  };
  std::vector<Count> counts;
  for (int hy = 0; hy < rows * 2; ++hy) {
    auto [y0, y1] = span(hy, rows * 2, image.height);
    for (int cx = 0; cx < cols; ++cx) {
      auto [x0, x1] = span(cx, cols, image.width);
      counts.clear();
      for (int y = y0; y < y1 && y < image.height; ++y) {
        const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.width + x0) * 3;
        for (int x = x0; x < x1 && x < image.width; ++x, p += 3) {
          Rgb c{p[0], p[1], p[2]};
          if (c == background) continue;
          auto it = std::find_if(counts.begin(), counts.end(),
                                 [&](const Count& k) { return k.colour == c; });
          if (it == counts.end())
            counts.push_back({c, 1});
          else
            ++it->n;
        }
      }
      Rgb pick = background;
      int best = 0;
      for (const Count& k : counts)
        if (k.n > best) {
          best = k.n;
          pick = k.colour;
        }
      HalfCell& cell = cells[static_cast<size_t>(hy / 2) * cols + cx];
      (hy % 2 ? cell.bottom : cell.top) = pick;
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
  int pc = nearestPcColor(c);
  int best = kAnsiOfPc[pc];
  int bestDistance = distance(c, textColorRgb(pc));
  if (colors >= 256)
    for (int n = 16; n < 256; ++n)
      if (int d = distance(c, xterm256(n)); d < bestDistance) {
        best = n;
        bestDistance = d;
      }
  return best;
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
