// The VGA console fonts (PSF 1 or 2, gzipped), 8 pixels wide, looked up by code page 437 byte
// through the font's Unicode table. The program draws with the set assembled from the host's
// fonts when it was built (vgaFont); reading and assembling them is the generator's work.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kirvo {

class ConsoleFont {
 public:
  // A font whose every glyph is blank.
  explicit ConsoleFont(int height = 16);
  // A font of 256 glyphs (`rows`: height bytes each, byte 0 first) as assembled before: the
  // bytes with a glyph of their own or another character's (`present`) and of those the stand-ins.
  ConsoleFont(int height, const uint8_t* rows, const std::array<bool, 256>& present,
              const std::array<bool, 256>& standIn);
  // A PSF font as bytes (not compressed); nullopt when they are not one, or wider than 8.
  static std::optional<ConsoleFont> parse(std::string_view bytes);
  // A gzipped (or plain) PSF file.
  static std::optional<ConsoleFont> load(const std::filesystem::path& file);

  int height() const { return height_; }
  bool empty() const { return empty_; }
  // True when the byte has a glyph of its own (blank ones included): not one the font's table
  // lists first for another code page 437 character, as Uni2-VGA gives "▲" the glyph of "↑".
  bool has(uint8_t cp437) const { return glyphOf_[cp437] != 0 && !standIn_[cp437]; }
  // True when the byte's glyph is such another character's.
  bool standIn(uint8_t cp437) const { return standIn_[cp437]; }
  // Gives the bytes this font lacks (or has only as empty glyphs or as another character's)
  // the glyphs of another of its own, scaled to this font's height; a byte with no glyph at all
  // takes the other's even when that is another character's.
  void borrowMissing(const ConsoleFont& other);
  // Gives a byte these rows (height() bytes) as its own glyph.
  void setGlyph(uint8_t cp437, const uint8_t* rows);
  // The rows of a byte's glyph, top first, bit 7 the leftmost pixel; height() bytes.
  const uint8_t* glyph(uint8_t cp437) const {
    return bitmaps_.data() + static_cast<size_t>(glyphOf_[cp437]) * static_cast<size_t>(height_);
  }
  // True when the byte has any glyph, its own or another character's.
  bool present(uint8_t cp437) const { return glyphOf_[cp437] != 0; }
  // The glyph scaled to another height: rows repeated to grow, merged to shrink (so that a line
  // one pixel thin is kept).
  std::vector<uint8_t> glyphAt(uint8_t cp437, int height) const;

 private:
  int height_;
  bool empty_ = true;
  std::vector<uint8_t> bitmaps_;  // glyph 0 is kept blank for bytes the font lacks
  std::array<uint32_t, 256> glyphOf_{};
  std::array<bool, 256> standIn_{};
};

// The VGA font with cells 8, 14 or 16 pixels high from the console fonts in `dir`
// (Uni2-VGA8/14/16). Code page 437 characters it lacks (or draws as another character) are
// taken from its other sizes and from FullGreek-VGA8/14/16 of the same set, and those that none
// of them draws as the PC does (the triangles, and some Greek letters of the 8-pixel fonts) from
// the PC's own glyphs. A directory without any of the fonts gives a blank font but for those.
ConsoleFont assembleVgaFont(const std::filesystem::path& dir, int height);

// The font the graphics text is drawn with (cells 8, 14 or 16 high): assembleVgaFont of the
// build machine's console fonts, compiled into the program (vgafont.cpp), so that nothing is
// read or inflated at run time; made on first use. Another height gets a blank font.
const ConsoleFont& vgaFont(int height);

}  // namespace kirvo
