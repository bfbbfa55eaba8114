#pragma once

#include <string_view>

namespace kirvo {

// Writes every byte to the descriptor, going on after a signal; false when a write fails or
// takes nothing.
bool writeAll(int fd, std::string_view bytes);

}  // namespace kirvo
