// Reading a file that may be gzip-compressed: its bytes as they were before compression.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kirvo {

// The whole file, uncompressed when it is gzip data and as it is otherwise; nullopt when it
// cannot be opened or its compressed data is damaged.
std::optional<std::string> readCompressedFile(const std::filesystem::path& path);

}  // namespace kirvo
