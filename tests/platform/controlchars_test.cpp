#include "platform/controlchars.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(ControlChars, EscapedWhereTheyWouldActOnTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"ALLEN.'80", "ALLEN.'80"},
      {"\x1b]2;owned\x07\x1b[2J", "\\x1b]2;owned\\x07\\x1b[2J"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
      {"caf\xc3\xa9 \xc4\x81", "caf\xc3\xa9 \xc4\x81"},  // letters of UTF-8 kept
      {"x\xc2\x9b"
       "2J",
       "x\\xc2\\x9b2J"},  // CSI as UTF-8
      {"x\x9b"
       "2J",
       "x\\x9b2J"},  // CSI as one byte
      {std::string("nul\0here", 8), "nul\\x00here"},
  };
  for (const auto& [in, shown] : cases) EXPECT_EQ(withControlsEscaped(in), shown);
}

}  // namespace
}  // namespace kirvo
