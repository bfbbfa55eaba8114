// Storm file names compared as the files they name.
#include "model/stormfilename.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(SameStormFile, CaseAndTrailingBlanksDoNotCountAnythingElseDoes) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"ALLEN.'80", "ALLEN.'80", true},
      {"ALLEN.'80   ", "ALLEN.'80", true},     // the list pads names to 12
      {"ALLEN.'80", "ALLEN.'80      ", true},  // either side
      {"allen.'80", "ALLEN.'80   ", true},     // DOS names know no case
      {"AlLeN.'80 ", "aLlEn.'80", true},
      {"", "   ", true},                   // two empty slots
      {" ALLEN.'80", "ALLEN.'80", false},  // leading blanks count
      {"ALLEN.'80", "ALLEN.'81", false},
      {"ALLEN.'80", "ALLE N.'80", false},
      {"ALLEN.'80", "ALLEN", false},
      {"ALLEN.'80", "", false},
      {"ALLEN.'80\t", "ALLEN.'80", false},  // only blanks are trailing blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.a + "\" vs \"" + c.b + "\"");
    EXPECT_EQ(sameStormFile(c.a, c.b), c.same);
    EXPECT_EQ(sameStormFile(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace kirvo
