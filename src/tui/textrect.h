// A rectangle of text cells, 1-based and inclusive, in the order the toolkit's routines take
// their edges: top, left, bottom, right.
#pragma once

namespace kirvo {

struct TextRect {
  int top = 1, left = 1, bottom = 1, right = 1;
};

// The whole 80 x 25 text screen.
inline constexpr TextRect kWholeScreen{1, 1, 25, 80};

}  // namespace kirvo
