#include "platform/framebuffer.h"

#include <algorithm>

namespace kirvo {

void Framebuffer::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  touch();
}

void Framebuffer::fill(uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
  touch();
}

}  // namespace kirvo
