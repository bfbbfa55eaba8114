// A help file whose record r reads "record r", to see which records a page shows.
#pragma once

#include <string>

namespace kirvo::test {

inline std::string numberedHelpFile() {
  std::string file;
  for (int r = 1; r <= 360; ++r) {
    std::string text = "record " + std::to_string(r);
    text.resize(70, ' ');
    file += text + "\r\n";
  }
  return file;
}

}  // namespace kirvo::test
