#include <array>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/consolefont.h"

namespace kirvo {

namespace {

struct VgaFontTable {
  int height;
  const uint8_t* rows;  // 256 glyphs of `height` bytes, byte 0 first
  const char* present;  // a '1' for each byte with a glyph, else '0'
  const char* standIn;  // a '1' for each byte drawn with another character's glyph
};

// kVgaFontTables: the build machine's console fonts as assembleVgaFont gives them, written by
// tools/make-vga-font.cpp.
#include "vgafonttable.inc"

std::array<bool, 256> flags(const char* digits) {
  std::array<bool, 256> f{};
  for (size_t i = 0; i < f.size(); ++i) f[i] = digits[i] == '1';
  return f;
}

}  // namespace

const ConsoleFont& vgaFont(int height) {
  static std::mutex lock;
  static std::map<int, ConsoleFont> fonts;
  std::lock_guard guard(lock);
  auto it = fonts.find(height);
  if (it != fonts.end()) return it->second;
  for (const VgaFontTable& t : kVgaFontTables)
    if (t.height == height)
      return fonts.try_emplace(height, t.height, t.rows, flags(t.present), flags(t.standIn))
          .first->second;
  return fonts.try_emplace(height, height).first->second;
}

}  // namespace kirvo
