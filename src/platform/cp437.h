// Code page 437, the character set of every text the program holds, and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kirvo {

// The UTF-8 glyph of one code page 437 byte (control codes shown as the PC shows them).
std::string_view cp437ToUtf8(uint8_t byte);
// A whole byte text as UTF-8.
std::string cp437ToUtf8(std::string_view bytes);
// The Unicode code point of one byte's glyph.
char32_t cp437ToCodePoint(uint8_t byte);
// The byte whose glyph is the code point, or -1 when code page 437 has none.
int utf8ToCp437(char32_t codePoint);
// UTF-8 decoded to code points (a broken sequence gives U+FFFD).
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace kirvo
