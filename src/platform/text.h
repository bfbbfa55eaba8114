// The text rules the screens and files share: texts fitted to their places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kirvo {

// The text less the blanks at its end.
constexpr std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The text made exactly `width` characters long: cut, or padded with blanks.
inline std::string padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace kirvo
