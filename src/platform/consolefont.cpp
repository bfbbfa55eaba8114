#include "platform/consolefont.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace kirvo {

namespace {

constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// The PC's own glyphs of the characters the console fonts draw otherwise: the triangles, which
// they draw as arrows or not at all, and Greek letters their 8-pixel cells draw as box corners
// or as other letters.
struct PcGlyph {
  uint8_t byte;
  int height;
  const char* rows;  // two hex digits a row, top first
};
constexpr PcGlyph kPcGlyphs[] = {
    {16, 8, "80E0F8FEF8E08000"},
    {17, 8, "020E3EFE3E0E0200"},
    {30, 8, "00183C7EFFFF0000"},
    {31, 8, "00FFFF7E3C180000"},
    {224, 8, "000076DCC8DC7600"},  // alpha
    {226, 8, "00FCCCC0C0C0C000"},  // Gamma
    {233, 8, "386CC6FEC66C3800"},  // Theta
    {234, 8, "386CC6C66C6CEE00"},  // Omega
    {237, 8, "060C7EDBDB7E60C0"},  // phi
    {16, 14, "000080C0E0F8FEF8E0C080000000"},
    {17, 14, "000002060E3EFE3E0E0602000000"},
    {30, 14, "0000001038387C7CFEFE00000000"},
    {31, 14, "000000FEFE7C7C38381000000000"},
    {16, 16, "0080C0E0F0F8FEF8F0E0C08000000000"},
    {17, 16, "0002060E1E3EFE3E1E0E060200000000"},
    {30, 16, "000000001038387C7CFEFE0000000000"},
    {31, 16, "00000000FEFE7C7C3838100000000000"},
};

std::vector<uint8_t> hexRows(const char* hex) {
  std::vector<uint8_t> rows;
  for (; hex[0] && hex[1]; hex += 2)
    rows.push_back(static_cast<uint8_t>(std::stoi(std::string(hex, 2), nullptr, 16)));
  return rows;
}

// True when another byte, not a blank, has the same glyph: the font draws one of them wrong.
bool sharesGlyph(const ConsoleFont& f, uint8_t b) {
  const auto h = static_cast<size_t>(f.height());
  for (int o = 1; o < 255; ++o)
    if (o != b && o != ' ' && std::memcmp(f.glyph(static_cast<uint8_t>(o)), f.glyph(b), h) == 0)
      return true;
  return false;
}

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

ConsoleFont::ConsoleFont(int height, const uint8_t* rows, const std::array<bool, 256>& present,
                         const std::array<bool, 256>& standIn)
    : ConsoleFont(height) {
  const auto h = static_cast<size_t>(height);
  bitmaps_.insert(bitmaps_.end(), rows, rows + 256 * h);
  for (size_t i = 0; i < 256; ++i) {
    glyphOf_[i] = present[i] ? static_cast<uint32_t>(i) + 1 : 0;
    standIn_[i] = present[i] && standIn[i];
    empty_ = empty_ && !present[i];
  }
}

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

  // Code point -> glyph number (1-based here: 0 is the blank glyph), and the code point each
  // glyph lists first: the character it is drawn for.
  // Sorted below; of a code point named twice, the first glyph counts.
  std::vector<std::pair<char32_t, uint32_t>> byCodePoint;
  std::vector<char32_t> firstOf(glyphs + 1, kNoCodePoint);
  // Only the code points a code page 437 byte is looked up by are kept for the lookup.
  static const std::vector<bool> wanted = [] {
    std::vector<bool> w(0x10000, false);
    for (int i = 0; i < 256; ++i) {
      const char32_t cp = cp437ToCodePoint(static_cast<uint8_t>(i));
      if (cp < w.size()) w[cp] = true;
    }
    w[U'\u25B6'] = w[U'\u25C0'] = true;
    return w;
  }();
  auto name = [&](char32_t cp, uint32_t g) {
    if (cp < wanted.size() && wanted[cp]) byCodePoint.emplace_back(cp, g);
    if (firstOf[g] == kNoCodePoint) firstOf[g] = cp;
  };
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
          if (!sequence) name(cp, g + 1);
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
          if (!sequence) name(cp, g + 1);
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
    const auto u = static_cast<size_t>(i);
    const char32_t cp = cp437ToCodePoint(static_cast<uint8_t>(i));
    auto it = find(cp);
    if (it != byCodePoint.end()) {
      font.glyphOf_[u] = it->second;
      // Drawn for another character of the code page, and only named for this one.
      const char32_t first = firstOf[it->second];
      const int drawnFor = first == cp ? -1 : utf8ToCp437(first);
      font.standIn_[u] = drawnFor >= 0 && cp437ToCodePoint(static_cast<uint8_t>(drawnFor)) != cp;
    } else if (!hasTable && u < glyphs) {
      font.glyphOf_[u] = static_cast<uint32_t>(i) + 1;
    }
  }
  return font;
}

std::vector<uint8_t> ConsoleFont::glyphAt(uint8_t cp437, int height) const {
  std::vector<uint8_t> rows(static_cast<size_t>(std::max(height, 0)), 0);
  const uint8_t* g = glyph(cp437);
  for (int y = 0; y < height; ++y) {
    const int from = y * height_ / height, to = std::max(from + 1, (y + 1) * height_ / height);
    for (int r = from; r < to; ++r) rows[static_cast<size_t>(y)] |= g[r];
  }
  return rows;
}

void ConsoleFont::borrowMissing(const ConsoleFont& other) {
  if (other.empty_) return;
  for (int i = 0; i < 256; ++i) {
    auto b = static_cast<uint8_t>(i);
    // Only the blanks, 0 and 255 are meant to be empty; an empty glyph of another byte is a gap.
    const bool blank = b == 0 || b == ' ' || b == 255;
    auto usable = [b, blank](const ConsoleFont& f) {
      if (f.glyphOf_[b] == 0) return false;
      const uint8_t* g = f.glyph(b);
      return blank || std::any_of(g, g + f.height_, [](uint8_t row) { return row != 0; });
    };
    if (usable(*this) && !standIn_[b]) continue;
    if (!usable(other) || (other.standIn_[b] && usable(*this))) continue;
    const std::vector<uint8_t> rows = other.glyphAt(b, height_);
    glyphOf_[b] = static_cast<uint32_t>(bitmaps_.size() / static_cast<size_t>(height_));
    bitmaps_.insert(bitmaps_.end(), rows.begin(), rows.end());
    standIn_[b] = other.standIn_[b];
  }
  empty_ = false;
}

void ConsoleFont::setGlyph(uint8_t cp437, const uint8_t* rows) {
  glyphOf_[cp437] = static_cast<uint32_t>(bitmaps_.size() / static_cast<size_t>(height_));
  bitmaps_.insert(bitmaps_.end(), rows, rows + height_);
  standIn_[cp437] = false;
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

ConsoleFont assembleVgaFont(const std::filesystem::path& dir, int height) {
  ConsoleFont font(height);
  std::vector<int> heights{height};
  for (int h : {16, 14, 8})
    if (h != height) heights.push_back(h);
  for (std::string family : {"Uni2-VGA", "FullGreek-VGA"})
    for (int h : heights)
      if (auto f = ConsoleFont::load(dir / (family + std::to_string(h) + ".psf.gz")))
        font.borrowMissing(*f);
  for (const PcGlyph& g : kPcGlyphs) {
    const std::vector<uint8_t> rows = hexRows(g.rows);
    if (g.height == height && rows.size() == static_cast<size_t>(height) &&
        (!font.has(g.byte) || sharesGlyph(font, g.byte)))
      font.setGlyph(g.byte, rows.data());
  }
  return font;
}

}  // namespace kirvo
