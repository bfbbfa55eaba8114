#include "tui/makew.h"

#include <string>

#include "tui/fastprt.h"

namespace kirvo {

namespace {

struct FrameChars {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr FrameChars kFrames[5] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'},
};

void drawStep(TextScreen& screen, TextRect w, FrameStyle style, int attr, bool shadow,
              std::string_view title) {
  const int T = w.top, L = w.left, B = w.bottom, R = w.right;
  const FrameChars& f = kFrames[static_cast<int>(style)];
  auto inner = static_cast<size_t>(R - L + 1);
  std::string top = std::string(1, f.topLeft) + std::string(inner, f.horizontal) + f.topRight;
  std::string middle = std::string(1, f.vertical) + std::string(inner, ' ') + f.vertical;
  std::string bottom =
      std::string(1, f.bottomLeft) + std::string(inner, f.horizontal) + f.bottomRight;
  if (!title.empty() && title.size() + 5 <= top.size())
    top.replace(1, title.size() + 2, "[" + std::string(title) + "]");
  if (shadow) {
    for (int r = T; r <= B + 1; ++r) FASTPRT(screen, "   ", r, L - 3, 0);
    FASTPRT(screen, std::string(inner + 2, ' '), B + 2, L - 3, 0);
  }
  FASTPRT(screen, top, T - 1, L - 1, attr);
  for (int r = T; r <= B; ++r) FASTPRT(screen, middle, r, L - 1, attr);
  FASTPRT(screen, bottom, B + 1, L - 1, attr);
}

}  // namespace

void MAKEW(TextScreen& screen, int top, int left, int bottom, int right, int style, int fg, int bg,
           int explode, int shadow, std::string_view title) {
  const FrameStyle frame =
      style >= 0 && style <= 4 ? static_cast<FrameStyle>(style) : FrameStyle::Blank;
  MAKEW(screen, {top, left, bottom, right}, {frame, explode == 1, shadow != 0}, fg, bg, title);
}

void MAKEW(TextScreen& screen, TextRect inside, WindowStyle style, int fg, int bg,
           std::string_view title) {
  const int top = inside.top, left = inside.left, bottom = inside.bottom, right = inside.right;
  int attr = makeAttribute(fg, bg);
  // A window with no inside cannot grow to its edges; it is drawn at once.
  if (!style.explode || left > right || top > bottom) {
    drawStep(screen, inside, style.frame, attr, style.shadow, title);
    return;
  }
  int L = left + (right - left) / 2, R = right - (right - left) / 2;
  int T = top + (bottom - top) / 2, B = bottom - (bottom - top) / 2;
  for (;;) {
    if (left < L) {
      L -= 3;
      if (L < left) L = left;
    }
    if (right > R) {
      R += 3;
      if (R > right) R = right;
    }
    if (top < T) --T;
    if (bottom > B) ++B;
    drawStep(screen, {T, L, B, R}, style.frame, attr, style.shadow, title);
    if (L == left && R == right && T == top && B == bottom) break;
  }
}

}  // namespace kirvo
