/*
 * Translates between code page 437 bytes and Unicode from one table of 256 UTF-8 glyphs. Byte to
 * UTF-8 reads the table directly; byte to code point reads a copy decoded by decodeUtf8, and the
 * reverse map is built from that copy, so an edit to the table reaches both. The copy and the map
 * are built on first use and then kept.
 */
#include "platform/cp437.h"

#include <unordered_map>

namespace kirvo {

namespace {

// Code page 437 as the glyphs the PC shows: control codes as their symbols, 0 as a blank.
constexpr std::string_view kGlyphs[256] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

}  // namespace

std::string_view cp437ToUtf8(uint8_t byte) {
  return kGlyphs[byte];
}

std::u32string_view cp437Glyphs() {
  static const std::u32string table = [] {
    std::u32string t;
    // front() needs a table entry that is not empty, and only its first code point is kept.
    for (std::string_view g : kGlyphs) t += decodeUtf8(g).front();
    return t;
  }();
  return table;
}

char32_t cp437ToCodePoint(uint8_t byte) {
  return cp437Glyphs()[byte];
}

int utf8ToCp437(char32_t cp) {
  static const std::unordered_map<char32_t, uint8_t> reverse = [] {
    std::unordered_map<char32_t, uint8_t> m;
    // Counting down lets the lowest byte win a glyph that occurs twice. The blank belongs to both
    // 0 and 32, so the loop leaves it at 0 and the line after it moves it to 32.
    for (int b = 255; b >= 0; --b)
      m[cp437Glyphs()[static_cast<size_t>(b)]] = static_cast<uint8_t>(b);
    m[U' '] = ' ';
    return m;
  }();
  auto it = reverse.find(cp);
  return it == reverse.end() ? -1 : it->second;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) out += cp437ToUtf8(static_cast<uint8_t>(c));
  return out;
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A bad lead byte or a sequence cut off by the end costs one byte, so E2 96 at the end gives
    // two U+FFFD.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask strips the length bits: E2 96 B2 starts as 2, becomes 0x96, then 0x25B2.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace kirvo
