// Alt+digit on a terminal. xterm sends Alt with a key as an 8-bit character (Alt+0 arrives as
// U+00B0) unless asked to send Esc before the key instead (its private mode 1036); the run asks,
// and puts the terminal's own setting back on every way out.
#pragma once

namespace kirvo {

// Saves the setting, then asks for Esc-prefixed Alt keys.
inline constexpr char kAltSendsEscOn[] = "\x1b[?1036s\x1b[?1036h";
// The saved setting again.
inline constexpr char kAltSendsEscRestore[] = "\x1b[?1036r";

// The digit '0'-'9' of an 8-bit Alt+digit character (U+00B0-U+00B9), or 0 for any other.
inline char32_t eightBitAltDigit(char32_t c) {
  return c >= 0xB0 && c <= 0xB9 ? U'0' + (c - 0xB0) : 0;
}

}  // namespace kirvo
