// The three programs' command lines: one way to write options, the same usage errors, and a
// --help that names the options the manual page describes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "support/command.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::runCommand;

std::vector<std::string> programs() {
  std::vector<std::string> p = {"kirvo", "kirvo-import"};
#ifdef KIRVO_HAVE_EXPORT
  p.push_back("kirvo-export");
#endif
  return p;
}

std::string bin(const std::string& program) {
  return std::string(KIRVO_BINARY_DIR) + "/" + program;
}

// The long options a text names: "--name" (in a man page "\-\-name").
std::set<std::string> longOptions(std::string text, size_t from = 0) {
  text = std::regex_replace(text.substr(from), std::regex(R"(\\-)"), "-");
  std::set<std::string> names;
  const std::regex option(R"((^|[^-\w])--([a-z][a-z-]*[a-z]))");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    names.insert((*it)[2]);
  return names;
}

TEST(ProgramOptions, HelpNamesTheOptionsOfTheManualPage) {
  for (const std::string& p : programs()) {
    int st = 0;
    const std::string help = runCommand(bin(p) + " --help", st);
    EXPECT_EQ(st, 0) << p;
    const std::string man = test::readFile(std::string(KIRVO_SOURCE_DIR) + "/docs/man/" + p + ".1");
    const size_t options = man.find(".SH OPTIONS");
    ASSERT_NE(options, std::string::npos) << p;
    const size_t next = man.find(".SH ", options + 1);
    EXPECT_EQ(longOptions(help), longOptions(man.substr(options, next - options))) << p;
    EXPECT_EQ(runCommand(bin(p) + " -h", st), help) << p;
  }
}

TEST(ProgramOptions, UsageErrorsAreTheSameInEveryProgram) {
  for (const std::string& p : programs()) {
    for (const auto& [args, what] : std::vector<std::pair<std::string, std::string>>{
             {"--bogus", "unknown option --bogus"},
             {"--bogus=1", "unknown option --bogus"},
             {"--version=2", "--version takes no value"}}) {
      int st = 0;
      const std::string out = runCommand(bin(p) + " " + args + " </dev/null", st);
      EXPECT_EQ(st, 2) << p << " " << args;
      EXPECT_EQ(out, p + ": " + what + "\nTry '" + p + " --help'.\n") << p << " " << args;
    }
  }
  int st = 0;
  EXPECT_EQ(runCommand(bin("kirvo") + " --today", st),
            "kirvo: --today needs a value\nTry 'kirvo --help'.\n");
  EXPECT_EQ(st, 2);
  EXPECT_EQ(runCommand(bin("kirvo-import") + " in dir --from", st),
            "kirvo-import: --from needs a value\nTry 'kirvo-import --help'.\n");
  EXPECT_EQ(st, 2);
}

TEST(ProgramOptions, ValuesTakeTheEqualsForm) {
  test::TempDir tmp;
  int st = 0;
  // A date the program takes and then a key script that is not there: past the options.
  const std::string kirvo = runCommand(bin("kirvo") + " --frontend=headless --today=08/03/1980" +
                                           " --keys=" + (tmp / "none").string(),
                                       st);
  EXPECT_NE(kirvo.find("cannot read the key script"), std::string::npos) << kirvo;
  const std::string import =
      runCommand(bin("kirvo-import") + " --from=1990 --to=1991 " + (tmp / "none.txt").string() +
                     " " + (tmp / "out").string(),
                 st);
  EXPECT_NE(import.find("cannot open"), std::string::npos) << import;
#ifdef KIRVO_HAVE_EXPORT
  const std::string exported =
      runCommand(bin("kirvo-export") + " --output=" + (tmp / "x.gpkg").string() + " " +
                     (tmp / "none").string(),
                 st);
  EXPECT_EQ(exported.find("unknown option"), std::string::npos) << exported;
  EXPECT_NE(exported.find("none"), std::string::npos) << exported;
#endif
}

}  // namespace
}  // namespace kirvo
