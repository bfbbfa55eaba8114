#pragma once

#include <string_view>

namespace kirvo {

// Writes every byte to the descriptor, going on after a signal; false when a write fails or
// takes nothing.
bool writeAll(int fd, std::string_view bytes);

// Adds the bytes at the end of the file, all or nothing: bytes that cannot be written whole (a
// full disk, a file-size limit) are cut off again. False with errno telling why.
bool appendWhole(int fd, std::string_view bytes);

}  // namespace kirvo
