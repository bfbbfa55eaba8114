#include "platform/commandline.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

const std::vector<OptionSpec> kSpecs = {
    {"help", 'h'}, {"output", 'o', true}, {"from", 0, true}, {"force"}, {"format", 0, true}};

struct LineCase {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
  std::string error;
};

TEST(CommandLine, EveryFormReadsTheSame) {
  const std::vector<LineCase> cases = {
      {{"--output", "x.gpkg", "in"}, {{"output", "x.gpkg"}}, {"in"}, ""},
      {{"--output=x.gpkg", "in"}, {{"output", "x.gpkg"}}, {"in"}, ""},
      {{"-o", "x.gpkg", "in"}, {{"output", "x.gpkg"}}, {"in"}, ""},
      {{"-ox.gpkg", "in"}, {{"output", "x.gpkg"}}, {"in"}, ""},
      {{"in", "--from=1990", "dir"}, {{"from", "1990"}}, {"in", "dir"}, ""},
      {{"--fr", "1990"}, {{"from", "1990"}}, {}, ""},  // a unique start of the name
      {{"--force", "--", "--from", "-"}, {{"force", ""}}, {"--from", "-"}, ""},
      {{"/M", "/S"}, {}, {"/M", "/S"}, ""},
      {{"--output=", "in"}, {{"output", ""}}, {"in"}, ""},
      {{"--colour"}, {}, {}, "unknown option --colour"},
      {{"--colour=red"}, {}, {}, "unknown option --colour"},
      {{"-x"}, {}, {}, "unknown option -x"},
      {{"--fo"}, {}, {}, "unknown option --fo"},  // --force or --format
      {{"--force=yes"}, {}, {}, "--force takes no value"},
      {{"in", "--output"}, {}, {}, "--output needs a value"},
      {{"in", "-o"}, {}, {}, "-o needs a value"},
  };
  for (const LineCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const CommandLine line = readCommandLine(c.args, kSpecs);
    EXPECT_EQ(line.error, c.error) << shown;
    if (!c.error.empty()) continue;
    std::vector<std::pair<std::string, std::string>> got;
    for (const CommandOption& o : line.options) got.emplace_back(o.name, o.value);
    EXPECT_EQ(got, c.options) << shown;
    EXPECT_EQ(line.operands, c.operands) << shown;
  }
}

TEST(CommandLine, EachLineStartsAfresh) {
  EXPECT_EQ(readCommandLine({"--colour"}, kSpecs).error, "unknown option --colour");
  const CommandLine again = readCommandLine({"a", "-o", "b"}, kSpecs);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.operands, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace kirvo
