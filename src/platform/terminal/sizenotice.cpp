#include "platform/terminal/sizenotice.h"

#include <sstream>

namespace kirvo {

std::vector<std::string> sizeNoticeLines(int cols, int rows) {
  // Sizes ("80 x 25") are kept on one line: '\x01' stands for their blanks until the end.
  std::string text =
      "KIRVO needs a terminal of at least 80\x01x\x01"
      "25; this one is " +
      std::to_string(cols) + "\x01x\x01" + std::to_string(rows) + ". Please enlarge it.";
  std::vector<std::string> lines;
  if (cols < 1) return lines;
  std::istringstream words(text);
  std::string word, line;
  auto width = static_cast<size_t>(cols);
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    // A word longer than the terminal is cut into pieces.
    while (line.size() > width) {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) lines.push_back(line);
  for (std::string& l : lines)
    for (char& c : l)
      if (c == '\x01') c = ' ';
  return lines;
}

}  // namespace kirvo
