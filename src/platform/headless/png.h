// PNG files of RGB images (libpng).
#pragma once

#include <filesystem>
#include <optional>

#include "platform/render.h"

namespace kirvo {

bool writePng(const std::filesystem::path& file, const RgbImage& image);
// An 8-bit RGB or RGBA file (alpha dropped); nullopt when it cannot be read as one.
std::optional<RgbImage> readPng(const std::filesystem::path& file);

}  // namespace kirvo
