// The shape of a glyph read back from a picture: the four triangles of code page 437 (16, 17,
// 30, 31) told apart from each other and from the arrows (24 to 27) that look like them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kirvo::test {

enum class Triangle { None, Right, Left, Up, Down };

// Rows top first, bit 7 the leftmost pixel. A triangle is one solid run of pixels on every
// inked row, the inked rows together: ► and ◄ share their flat side's column and grow one way,
// then shrink; ▲ and ▼ are centred on one column and widen downwards or upwards.
inline Triangle triangleOf(const std::vector<uint8_t>& rows) {
  struct Run {
    int left, right;
  };
  std::vector<Run> runs;
  bool ended = false;
  for (uint8_t r : rows) {
    if (r == 0) {
      ended = !runs.empty();
      continue;
    }
    if (ended) return Triangle::None;  // a gap between inked rows
    int left = 0;
    while (!(r & (0x80 >> left))) ++left;
    int right = left;
    while (right < 7 && (r & (0x80 >> (right + 1)))) ++right;
    for (int x = right + 1; x < 8; ++x)
      if (r & (0x80 >> x)) return Triangle::None;  // more than one run
    runs.push_back({left, right});
  }
  if (runs.size() < 4) return Triangle::None;
  auto width = [&](size_t i) { return runs[i].right - runs[i].left + 1; };
  auto sameEdge = [&](bool leftEdge) {
    for (const Run& r : runs)
      if ((leftEdge ? r.left : r.right) != (leftEdge ? runs[0].left : runs[0].right)) return false;
    return true;
  };
  // Strictly growing to one widest row, then strictly shrinking.
  auto peaked = [&] {
    size_t i = 1;
    while (i < runs.size() && width(i) > width(i - 1)) ++i;
    if (i == 1 || i == runs.size()) return false;
    for (; i < runs.size(); ++i)
      if (width(i) >= width(i - 1)) return false;
    return true;
  };
  if (peaked() && width(0) <= 2 && width(runs.size() - 1) <= 2) {
    if (sameEdge(true)) return Triangle::Right;
    if (sameEdge(false)) return Triangle::Left;
  }
  for (const Run& r : runs)
    if (std::abs((r.left + r.right) - (runs[0].left + runs[0].right)) > 1) return Triangle::None;
  bool widening = true, narrowing = true;
  for (size_t i = 1; i < runs.size(); ++i) {
    widening = widening && width(i) >= width(i - 1);
    narrowing = narrowing && width(i) <= width(i - 1);
  }
  const int spread = std::abs(width(runs.size() - 1) - width(0));
  if (spread < 4) return Triangle::None;
  if (widening) return Triangle::Up;
  if (narrowing) return Triangle::Down;
  return Triangle::None;
}

}  // namespace kirvo::test
