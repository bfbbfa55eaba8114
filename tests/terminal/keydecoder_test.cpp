#include "platform/terminal/keydecoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kirvo {
namespace {

// One input to the decoder: a character, an ncurses key code, or a pause with no input.
struct Step {
  enum Kind { Char, Code, Idle } kind;
  int value;
  double time;
};
Step ch(int c, double t = 0) {
  return {Step::Char, c, t};
}
Step code(int c) {
  return {Step::Code, c, 0};
}
Step idle(double t) {
  return {Step::Idle, 0, t};
}

Key c(int k) {
  return Key::character(static_cast<uint8_t>(k));
}
Key x(int s) {
  return Key::extended(static_cast<uint8_t>(s));
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Key> keys;
};

std::vector<Key> decode(const std::vector<Step>& steps) {
  KeyDecoder d;
  std::vector<Key> out;
  for (const Step& s : steps) {
    std::vector<Key> k = s.kind == Step::Char   ? d.feedChar(static_cast<char32_t>(s.value), s.time)
                         : s.kind == Step::Code ? d.feedKeyCode(s.value)
                                                : d.idle(s.time);
    out.insert(out.end(), k.begin(), k.end());
  }
  return out;
}

std::string show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys)
    s += (k.isExtended() ? "x" + std::to_string(k.scan) : std::to_string(k.ch)) + " ";
  return s;
}

const double kLate = KeyDecoder::kAltWindowSeconds * 2;

TEST(KeyDecoder, DecodesTable) {
  const Case cases[] = {
      {"plain characters", {ch('a'), ch('Z'), ch(' '), ch('5')}, {c('a'), c('Z'), c(' '), c('5')}},
      {"control keys", {ch(13), ch(9), ch(20), ch(21), ch(8)}, {c(13), c(9), c(20), c(21), c(8)}},
      {"delete byte is backspace", {ch(127)}, {c(8)}},
      {"key codes for enter and backspace", {code(KEY_ENTER), code(KEY_BACKSPACE)}, {c(13), c(8)}},
      {"NUL is dropped", {ch(0)}, {}},
      {"cursor keys",
       {code(KEY_UP), code(KEY_DOWN), code(KEY_LEFT), code(KEY_RIGHT)},
       {x(scan::Up), x(scan::Down), x(scan::Left), x(scan::Right)}},
      {"editing keys",
       {code(KEY_HOME), code(KEY_END), code(KEY_PPAGE), code(KEY_NPAGE), code(KEY_IC),
        code(KEY_DC)},
       {x(71), x(79), x(73), x(81), x(82), x(83)}},
      {"keypad corners",
       {code(KEY_A1), code(KEY_A3), code(KEY_C1), code(KEY_C3)},
       {x(71), x(73), x(79), x(81)}},
      {"function keys F1-F10",
       {code(KEY_F(1)), code(KEY_F(2)), code(KEY_F(5)), code(KEY_F(8)), code(KEY_F(9)),
        code(KEY_F(10))},
       {x(59), x(60), x(63), x(66), x(67), x(68)}},
      {"F11, F12 and shift-tab",
       {code(KEY_F(11)), code(KEY_F(12)), code(KEY_BTAB)},
       {x(133), x(134), x(15)}},
      {"unknown codes are dropped", {code(KEY_MOUSE), code(KEY_F(30)), code(KEY_RESIZE)}, {}},
      {"lone Esc waits for its window", {ch(27, 1.0), idle(1.0 + kLate / 4)}, {}},
      {"lone Esc after its window", {ch(27, 1.0), idle(1.0 + kLate)}, {c(27)}},
      {"Alt+1 is F1", {ch(27, 1.0), ch('1', 1.001)}, {x(scan::F1)}},
      {"Alt+9 is F9", {ch(27, 1.0), ch('9', 1.001)}, {x(scan::F9)}},
      {"Alt+0 is F10", {ch(27, 1.0), ch('0', 1.001)}, {x(scan::F10)}},
      {"Esc then 1 typed later", {ch(27, 1.0), ch('1', 1.0 + kLate)}, {c(27), c('1')}},
      {"Esc then 1 after an idle", {ch(27, 1.0), idle(1.0 + kLate), ch('1', 2.0)}, {c(27), c('1')}},
      {"Alt+other digit is Esc and the digit", {ch(27, 1.0), ch('2', 1.001)}, {c(27), c('2')}},
      {"Alt+letter is Esc and the letter", {ch(27, 1.0), ch('x', 1.001)}, {c(27), c('x')}},
      // xterm without Esc-prefixed Alt keys: Alt+digit as the digit with bit 7 set.
      {"8-bit Alt+1, Alt+9, Alt+0",
       {ch(0xB1), ch(0xB9), ch(0xB0)},
       {x(scan::F1), x(scan::F9), x(scan::F10)}},
      {"8-bit Alt+other digit is its character", {ch(0xB2)}, {c(253)}},
      {"8-bit Alt+1 after an Esc", {ch(27, 1.0), ch(0xB1, 1.001)}, {c(27), x(scan::F1)}},
      {"Esc Esc", {ch(27, 1.0), ch(27, 1.001), idle(2.0)}, {c(27), c(27)}},
      {"Esc before a key code", {ch(27, 1.0), code(KEY_UP)}, {c(27), x(scan::Up)}},
      {"CSI cursor key", {ch(27), ch('['), ch('A')}, {x(scan::Up)}},
      {"CSI tilde keys",
       {ch(27), ch('['), ch('3'), ch('~'), ch(27), ch('['), ch('1'), ch('5'), ch('~'), ch(27),
        ch('['), ch('2'), ch('4'), ch('~')},
       {x(scan::Del), x(63), x(134)}},
      {"SS3 keys",
       {ch(27), ch('O'), ch('P'), ch(27), ch('O'), ch('H'), ch(27), ch('O'), ch('M')},
       {x(scan::F1), x(scan::Home), c(13)}},
      {"modified and unknown sequences are dropped",
       {ch(27), ch('['), ch('1'), ch(';'), ch('5'), ch('A'), ch(27), ch('['), ch('9'), ch('9'),
        ch('~'), ch('q')},
       {c('q')}},
      {"Alt+[ alone is Esc and [", {ch(27, 1.0), ch('[', 1.001), idle(2.0)}, {c(27), c('[')}},
      {"a broken sequence is dropped",
       {ch(27, 1.0), ch('[', 1.0), ch('2', 1.0), idle(2.0), ch('b', 2.0)},
       {c('b')}},
      {"CP437 letters", {ch(0xE9), ch(0xC7), ch(0xF1)}, {c(130), c(128), c(164)}},
      // The degree sign U+00B0 is xterm's 8-bit Alt+0 (F10), as above.
      {"CP437 symbols",
       {ch(0x2591), ch(0x2550), ch(0x263A), ch(0xB7)},
       {c(176), c(205), c(1), c(250)}},
      {"characters outside CP437 are dropped", {ch(0x4E2D), ch(0x20AC), ch('k')}, {c('k')}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(show(decode(t.steps)), show(t.keys));
  }
}

// Replies to the terminal queries come in among typed keys; they are kept apart, whole.
TEST(KeyDecoder, TerminalRepliesAreNoKeys) {
  struct {
    const char* input;
    std::vector<Key> keys;
    std::vector<std::string> replies;
  } cases[] = {
      {"a\x1b[?62;4;22cb", {c('a'), c('b')}, {"?62;4;22c"}},
      {"\x1b[6;20;10t\x1b[?1;2c", {}, {"6;20;10t", "?1;2c"}},
      // The largest sixel image.
      {"\x1b[?2;0;1000;1000Sz", {c('z')}, {"?2;0;1000;1000S"}},
      // A long feature list, none of it typed as digits; the reply keeps its first 64 bytes.
      {"\x1b[?64;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29;42;44;45;46;47;48;49;50;51;52;53;54;55;"
       "56;57;58;59;60;61;62;63;64;65;66;67;68;69;70cq",
       {c('q')},
       {"?64;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29;42;44;45;46;47;48;49;5c"}},
      // Not replies: a key sequence, and a modified one.
      {"\x1b[5~\x1b[1;5c", {x(scan::PgUp)}, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.input);
    KeyDecoder d;
    std::vector<Key> keys;
    for (const char* p = t.input; *p; ++p) {
      std::vector<Key> k = d.feedChar(static_cast<unsigned char>(*p), 1.0);
      keys.insert(keys.end(), k.begin(), k.end());
    }
    EXPECT_EQ(show(keys), show(t.keys));
    EXPECT_EQ(d.takeReplies(), t.replies);
    EXPECT_TRUE(d.takeReplies().empty());
  }
}

TEST(KeyDecoder, DeadlineOnlyWhileEscPending) {
  KeyDecoder d;
  EXPECT_LT(d.deadline(), 0);
  d.feedChar(27, 5.0);
  EXPECT_DOUBLE_EQ(d.deadline(), 5.0 + KeyDecoder::kAltWindowSeconds);
  d.reset();
  EXPECT_LT(d.deadline(), 0);
  EXPECT_TRUE(d.idle(100.0).empty());
}

}  // namespace
}  // namespace kirvo
