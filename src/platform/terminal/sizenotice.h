// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
#pragma once

#include <string>
#include <vector>

namespace kirvo {

// The notice for a terminal of `cols` x `rows`, broken into lines of at most `cols` characters.
std::vector<std::string> sizeNoticeLines(int cols, int rows);

}  // namespace kirvo
