#include "platform/terminal/frameregions.h"

#include <algorithm>

namespace kirvo {

IndexedImage scaleFrame(const Framebuffer& f, PixelSize size) {
  IndexedImage out;
  if (size.width <= 0 || size.height <= 0 || f.width() <= 0 || f.height() <= 0) return out;
  out.width = size.width;
  out.height = size.height;
  std::vector<int> column(static_cast<size_t>(size.width));
  for (int x = 0; x < size.width; ++x)
    column[static_cast<size_t>(x)] =
        static_cast<int>(static_cast<long long>(x) * f.width() / size.width);
  out.pixels.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  uint8_t* o = out.pixels.data();
  for (int y = 0; y < size.height; ++y) {
    const uint8_t* row =
        f.row(static_cast<int>(static_cast<long long>(y) * f.height() / size.height));
    for (int x : column) *o++ = row[x] & 15;
  }
  return out;
}

IndexedImage crop(const IndexedImage& image, const PixelRect& r) {
  IndexedImage out;
  out.width = r.width;
  out.height = r.height;
  out.pixels.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
  for (int y = 0; y < r.height; ++y)
    std::copy_n(image.pixels.data() + static_cast<size_t>(r.y + y) * image.width + r.x, r.width,
                out.pixels.data() + static_cast<size_t>(y) * r.width);
  return out;
}

namespace {

// A run of cells: columns [first, last] of cell rows [top, bottom].
struct CellBox {
  int first, last, top, bottom;
};

// An image costs its header and palette whatever its size: a gap of a few cells is cheaper
// sent than split around.
constexpr int kJoinGap = 4;

}  // namespace

std::vector<PixelRect> changedRects(const IndexedImage& before, const IndexedImage& after,
                                    PixelSize cell) {
  std::vector<PixelRect> out;
  if (cell.width <= 0 || cell.height <= 0 || after.width <= 0 || after.height <= 0 ||
      before.width != after.width || before.height != after.height)
    return out;
  const int cols = (after.width + cell.width - 1) / cell.width;
  const int rows = (after.height + cell.height - 1) / cell.height;
  std::vector<CellBox> open, done;
  std::vector<bool> changed(static_cast<size_t>(cols));
  for (int r = 0; r < rows; ++r) {
    std::fill(changed.begin(), changed.end(), false);
    const int y1 = std::min(after.height, (r + 1) * cell.height);
    for (int y = r * cell.height; y < y1; ++y) {
      const uint8_t* a = before.pixels.data() + static_cast<size_t>(y) * after.width;
      const uint8_t* b = after.pixels.data() + static_cast<size_t>(y) * after.width;
      for (int x = 0; x < after.width; ++x)
        if (a[x] != b[x]) changed[static_cast<size_t>(x / cell.width)] = true;
    }
    // This row's runs, joined across short gaps.
    std::vector<CellBox> runs;
    for (int c = 0; c < cols; ++c) {
      if (!changed[static_cast<size_t>(c)]) continue;
      if (!runs.empty() && c - runs.back().last <= kJoinGap + 1)
        runs.back().last = c;
      else
        runs.push_back({c, c, r, r});
    }
    // A run that overlaps a rectangle of the row above (or nearly so) grows it.
    std::vector<CellBox> next;
    for (CellBox run : runs) {
      for (auto it = open.begin(); it != open.end();) {
        if (it->first <= run.last + kJoinGap && run.first <= it->last + kJoinGap) {
          run.first = std::min(run.first, it->first);
          run.last = std::max(run.last, it->last);
          run.top = std::min(run.top, it->top);
          it = open.erase(it);
        } else {
          ++it;
        }
      }
      // Grown boxes may now touch each other.
      if (!next.empty() && run.first <= next.back().last + kJoinGap + 1) {
        next.back().first = std::min(next.back().first, run.first);
        next.back().last = std::max(next.back().last, run.last);
        next.back().top = std::min(next.back().top, run.top);
      } else {
        next.push_back(run);
      }
    }
    // Rectangles the row did not reach are complete.
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  for (const CellBox& b : done) {
    PixelRect p{b.first * cell.width, b.top * cell.height, 0, 0};
    p.width = std::min(after.width, (b.last + 1) * cell.width) - p.x;
    p.height = std::min(after.height, (b.bottom + 1) * cell.height) - p.y;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(), [](const PixelRect& a, const PixelRect& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return out;
}

}  // namespace kirvo
