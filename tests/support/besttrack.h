// NOAA's Atlantic best-track history (HURDAT2, 1851-2015), shipped compressed in data/.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/compressedfile.h"

namespace kirvo::test {

inline std::filesystem::path bestTrackHistoryPath() {
  return std::filesystem::path(KIRVO_SOURCE_DIR) / "data" / "hurdat2-atlantic-1851-2015.txt.gz";
}

// The history's text; a missing or damaged file is a failure, never a skipped test.
inline const std::string& bestTrackHistory() {
  static const std::string text = [] {
    auto t = readCompressedFile(bestTrackHistoryPath());
    if (!t || t->empty())
      throw std::runtime_error("cannot read " + bestTrackHistoryPath().string());
    return *t;
  }();
  return text;
}

}  // namespace kirvo::test
