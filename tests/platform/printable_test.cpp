#include "platform/printable.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(PrintableText, ControlCharactersAreEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"27.3N", "27.3N"},
      {"\x1b]2;owned\x07\x1b[2J", "\\x1b]2;owned\\x07\\x1b[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tstays", "tab\tstays"},
      {"line\nend\r", "line\\x0aend\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x80", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x80"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\xc2\\x9b2J"},  // U+009B, CSI to a UTF-8 terminal
      {"raw \x9b"
       "2J",
       "raw \\x9b2J"},  // a byte that is no UTF-8
      {"cut \xe2\x80", "cut \\xe2\\x80"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"C:\\STORMS\\", "C:\\STORMS\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kirvo
