// One key as the program reads it: a character, or an extended key (a zero and a scan code).
#pragma once

#include <cstdint>
#include <string>

namespace kirvo {

namespace scan {
constexpr uint8_t F1 = 59;
constexpr uint8_t F9 = 67;
constexpr uint8_t F10 = 68;
constexpr uint8_t Home = 71;
constexpr uint8_t Up = 72;
constexpr uint8_t PgUp = 73;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t End = 79;
constexpr uint8_t Down = 80;
constexpr uint8_t PgDn = 81;
constexpr uint8_t Ins = 82;
constexpr uint8_t Del = 83;
}  // namespace scan

namespace ascii {
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Enter = 13;
constexpr uint8_t CtrlT = 20;
constexpr uint8_t CtrlU = 21;
constexpr uint8_t Esc = 27;
}  // namespace ascii

struct Key {
  uint8_t ch = 0;    // the character, 0 for an extended key
  uint8_t scan = 0;  // the scan code of an extended key

  static constexpr Key character(uint8_t c) { return Key{c, 0}; }
  static constexpr Key extended(uint8_t s) { return Key{0, s}; }

  bool isExtended() const { return ch == 0; }
  bool isChar(uint8_t c) const { return ch == c && !isExtended(); }
  bool isScan(uint8_t s) const { return isExtended() && scan == s; }
  // The key as a text: one character, or a zero byte and the scan code.
  std::string text() const {
    return isExtended() ? std::string{'\0', static_cast<char>(scan)}
                        : std::string(1, static_cast<char>(ch));
  }
  bool operator==(const Key&) const = default;
};

}  // namespace kirvo
