// The built-in coastline of the map: shores, islands and borders as polylines of map points.
// The values are kept as text lines of comma-separated x, y pairs and read into the arrays
// entry by entry, the first time a map is drawn; from then on the arrays serve every map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/projection.h"

namespace kirvo {

inline constexpr int kCoastlineEntries = 1477;
inline constexpr int kCoastlineTextLines = 164;

// The built-in text, in entry order.
const std::array<std::string_view, kCoastlineTextLines>& coastlineText();

// Entries 1 to 1477; the pair (0, 0) is no point but starts a new polyline.
struct CoastlineTable {
  std::array<int16_t, kCoastlineEntries + 1> X{};  // index 0 unused
  std::array<int16_t, kCoastlineEntries + 1> Y{};
  bool read = false;  // every entry is in the arrays

  static bool isSeparator(int16_t x, int16_t y) { return x == 0 && y == 0; }
  MapPoint at(int i) const { return {X[static_cast<size_t>(i)], Y[static_cast<size_t>(i)]}; }
};

// Reads the built-in text one entry at a time, in order, as the drawing needs it.
class CoastlineReader {
 public:
  explicit CoastlineReader(CoastlineTable& table) : table_(table) {}
  // Reads entries up to and including i (1-based) that are not read yet.
  void readThrough(int i);
  int entriesRead() const { return next_ - 1; }

 private:
  CoastlineTable& table_;
  int next_ = 1;
  size_t line_ = 0;
  size_t pos_ = 0;
};

// A table with every entry read.
CoastlineTable builtInCoastline();

}  // namespace kirvo
