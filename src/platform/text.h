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

// The letter in capitals, a to z only: the rule of DOS names, storm ids and hot keys, the same
// in every locale.
constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text in capitals, as upper(char) gives each character.
inline std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = upper(c);
  return u;
}

}  // namespace kirvo
