// The pixels of a graphics mode: one colour number (a palette index) per pixel, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kirvo {

class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height) { resize(width, height); }

  // Sets the size; every pixel becomes colour 0.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Pixels by 0-based column and row; both must be inside.
  uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, uint8_t colour) { pixels_[index(x, y)] = colour; }
  uint8_t* row(int y) { return pixels_.data() + index(0, y); }
  const uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  void fill(uint8_t colour);

  // Counts changes, so a front end redraws only when something was drawn. Writers call touch()
  // once per drawing operation rather than once per pixel.
  void touch() { ++generation_; }
  uint64_t generation() const { return generation_; }

 private:
  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t generation_ = 0;
};

}  // namespace kirvo
