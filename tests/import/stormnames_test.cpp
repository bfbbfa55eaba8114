#include "import/stormnames.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(StormNames, CleanNamesKeepLettersAndDigitsInUpperCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"GALV1900", "GALV1900"},
      {"Allen", "ALLEN"},
      {"GABRIELLE", "GABRIELL"},
      {"TWENTY-TWO", "TWENTYTW"},
      {"  ABLE  ", "ABLE"},
      {"O'NEIL", "ONEIL"},
      {"A.B/C\\D:E*F?G", "ABCDEFG"},
      {"\x82T\x82", "T"},
      {"---", ""},
      {"", ""},
  };
  for (auto [name, clean] : cases) EXPECT_EQ(cleanStormName(name), clean) << name;
}

TEST(StormNames, UnnamedStorms) {
  EXPECT_TRUE(isUnnamed("UNNAMED"));
  EXPECT_TRUE(isUnnamed("Unnamed"));
  EXPECT_TRUE(isUnnamed(""));
  EXPECT_TRUE(isUnnamed("- -"));
  EXPECT_FALSE(isUnnamed("ABLE"));
  EXPECT_FALSE(isUnnamed("UNNAMED2"));
}

TEST(StormNames, FileNameIsNameAndTwoDigitYear) {
  EXPECT_EQ(importFileName("GALV1900", 1900), "GALV1900.'00");
  EXPECT_EQ(importFileName("ALLEN", 1980), "ALLEN.'80");
  EXPECT_EQ(importFileName("AL", 1988), "AL.'88");
  EXPECT_EQ(importFileName("AL011851", 1851), "AL011851.'51");
  EXPECT_EQ(importFileName("KATRINA", 2005), "KATRINA.'05");
}

TEST(StormNames, UnnamedAndClashingStormsTakeTheirIds) {
  StormFileNamer namer;
  namer.giveName("AL011900", "galv1900");
  EXPECT_EQ(namer.fileNameFor("AL011900", "UNNAMED", 1900), "GALV1900.'00");
  EXPECT_EQ(namer.fileNameFor("AL021900", "UNNAMED", 1900), "AL021900.'00");
  EXPECT_EQ(namer.fileNameFor("AL031954", "ALICE", 1954), "ALICE.'54");
  EXPECT_EQ(namer.fileNameFor("AL161954", "ALICE", 1954), "AL161954.'54");
  // Cut to 8 characters, two names become one.
  EXPECT_EQ(namer.fileNameFor("AL072007", "GABRIELLE", 2007), "GABRIELL.'07");
  EXPECT_EQ(namer.fileNameFor("AL082007", "GABRIELLA", 2007), "AL082007.'07");
  // Same name, another year: no clash.
  EXPECT_EQ(namer.fileNameFor("AL011955", "ALICE", 1955), "ALICE.'55");
  // The id itself taken: no name left.
  EXPECT_EQ(namer.fileNameFor("AL161954", "ALICE", 1954), "");
}

}  // namespace
}  // namespace kirvo
