#include "platform/consolefont.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace kirvo {

namespace {

uint32_t le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// One UTF-8 sequence from a PSF2 Unicode table; advances `at`.
char32_t utf8At(std::string_view b, size_t& at) {
  auto c = static_cast<uint8_t>(b[at++]);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t v = more ? (c & (0x3F >> more)) : c;
  for (int i = 0; i < more && at < b.size(); ++i)
    v = (v << 6) | (static_cast<uint8_t>(b[at++]) & 0x3F);
  return v;
}

}  // namespace

ConsoleFont::ConsoleFont(int height) : height_(height), bitmaps_(static_cast<size_t>(height), 0) {}

std::optional<ConsoleFont> ConsoleFont::parse(std::string_view b) {
  size_t glyphs = 0, charSize = 0, height = 0, offset = 0;
  bool psf2 = false, hasTable = false;
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    auto mode = static_cast<uint8_t>(b[2]);
    glyphs = (mode & 1) ? 512 : 256;
    hasTable = mode & 6;
    charSize = height = static_cast<uint8_t>(b[3]);
    offset = 4;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864ab572) {
    psf2 = true;
    offset = le32(b, 8);
    hasTable = le32(b, 12) & 1;
    glyphs = le32(b, 16);
    charSize = le32(b, 20);
    height = le32(b, 24);
    if (le32(b, 28) > 8) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (height == 0 || height > 64 || charSize != height || glyphs == 0 || glyphs > 65536 ||
      offset + glyphs * charSize > b.size())
    return std::nullopt;

  ConsoleFont font(static_cast<int>(height));
  font.empty_ = false;
  font.bitmaps_.resize((glyphs + 1) * height, 0);
  std::memcpy(font.bitmaps_.data() + height, b.data() + offset, glyphs * charSize);

  // Code point -> glyph number (1-based here: 0 is the blank glyph); sorted below, the first
  // glyph of a code point named twice kept.
  std::vector<std::pair<char32_t, uint32_t>> byCodePoint;
  size_t at = offset + glyphs * charSize;
  if (hasTable) {
    for (uint32_t g = 0; g < glyphs && at < b.size(); ++g) {
      bool sequence = false;  // only single code points name a glyph
      while (at < b.size()) {
        if (psf2) {
          auto c = static_cast<uint8_t>(b[at]);
          if (c == 0xFF) {
            ++at;
            break;
          }
          if (c == 0xFE) {
            ++at;
            sequence = true;
            continue;
          }
          char32_t cp = utf8At(b, at);
          if (!sequence) byCodePoint.emplace_back(cp, g + 1);
        } else {
          if (at + 1 >= b.size()) {
            at = b.size();
            break;
          }
          char32_t cp = static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
          at += 2;
          if (cp == 0xFFFF) break;
          if (cp == 0xFFFE) {
            sequence = true;
            continue;
          }
          if (!sequence) byCodePoint.emplace_back(cp, g + 1);
        }
      }
    }
  }
  std::stable_sort(byCodePoint.begin(), byCodePoint.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  auto lookup = [&](char32_t cp) {
    auto it = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), cp,
                               [](const auto& e, char32_t c) { return e.first < c; });
    return it != byCodePoint.end() && it->first == cp ? it : byCodePoint.end();
  };
  // Fonts that name the triangles by their other code points.
  auto find = [&](char32_t cp) {
    auto it = lookup(cp);
    if (it != byCodePoint.end()) return it;
    if (cp == U'\u25BA') return lookup(U'\u25B6');
    if (cp == U'\u25C4') return lookup(U'\u25C0');
    return it;
  };
  for (int i = 0; i < 256; ++i) {
    auto it = find(cp437ToCodePoint(static_cast<uint8_t>(i)));
    if (it != byCodePoint.end())
      font.glyphOf_[static_cast<size_t>(i)] = it->second;
    else if (!hasTable && static_cast<size_t>(i) < glyphs)
      font.glyphOf_[static_cast<size_t>(i)] = static_cast<uint32_t>(i) + 1;
  }
  return font;
}

namespace {

bool inked(const ConsoleFont& f, uint8_t b) {
  const uint8_t* g = f.glyph(b);
  return std::any_of(g, g + f.height(), [](uint8_t row) { return row != 0; });
}

// Only the blanks, 0 and 255 are meant to be empty; an empty glyph of another byte is a gap.
bool meantBlank(uint8_t b) {
  return b == 0 || b == ' ' || b == 255;
}

}  // namespace

bool ConsoleFont::complete() const {
  for (int i = 0; i < 256; ++i) {
    auto b = static_cast<uint8_t>(i);
    if (!has(b) || (!meantBlank(b) && !inked(*this, b))) return false;
  }
  return true;
}

void ConsoleFont::borrowMissing(const ConsoleFont& other) {
  if (other.empty_) return;
  for (int i = 0; i < 256; ++i) {
    auto b = static_cast<uint8_t>(i);
    bool blank = meantBlank(b);
    if (has(b) && (blank || inked(*this, b))) continue;
    if (!other.has(b) || (!blank && !inked(other, b))) continue;
    const uint8_t* g = other.glyph(b);
    glyphOf_[b] = static_cast<uint32_t>(bitmaps_.size() / static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) bitmaps_.push_back(g[y * other.height_ / height_]);
  }
  empty_ = false;
}

std::optional<ConsoleFont> ConsoleFont::load(const std::filesystem::path& file) {
  gzFile in = gzopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string bytes;
  char buf[16384];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) {
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > (1u << 22)) break;
  }
  gzclose(in);
  if (n < 0) return std::nullopt;
  return parse(bytes);
}

std::filesystem::path consoleFontDir() {
  if (const char* dir = std::getenv("KIRVO_FONT_DIR"); dir && *dir) return dir;
  return "/usr/share/consolefonts";
}

const ConsoleFont& vgaFont(int height) {
  static std::mutex lock;
  static std::map<int, ConsoleFont> fonts;
  std::lock_guard guard(lock);
  auto it = fonts.find(height);
  if (it == fonts.end()) {
    ConsoleFont font(height);
    std::vector<int> heights{height};
    for (int h : {16, 14, 8})
      if (h != height) heights.push_back(h);
    // Each further file only fills gaps: once there are none, the rest are not read.
    for (std::string family : {"Uni2-VGA", "FullGreek-VGA"})
      for (int h : heights)
        if (!font.complete())
          if (auto f =
                  ConsoleFont::load(consoleFontDir() / (family + std::to_string(h) + ".psf.gz")))
            font.borrowMissing(*f);
    it = fonts.emplace(height, std::move(font)).first;
  }
  return it->second;
}

}  // namespace kirvo
