#include "platform/text.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

// Capitals a to z only, whatever the locale: a code page 437 or UTF-8 byte stays as it is.
TEST(Text, UpperTakesTheLettersAToZOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"al011900", "AL011900"},
                        {"Best", "BEST"},
                        {"ana=Ana", "ANA=ANA"},
                        {"z@[`{", "Z@[`{"},
                        {"\x82t\xc3\xa9", "\x82T\xc3\xa9"},
                        {"", ""}})
    EXPECT_EQ(upper(c.in), c.out) << c.in;
  static_assert(upper('q') == 'Q' && upper('Q') == 'Q' && upper('1') == '1');
  EXPECT_EQ(withoutTrailingBlanks("AL  "), "AL");
  EXPECT_EQ(padded("AB", 4), "AB  ");
}

}  // namespace
}  // namespace kirvo
