// On a terminal (a pseudo-terminal of script(1)) a large export counts its storms on standard
// error, in place, and wipes the count when it is done.
#include <gtest/gtest.h>

#include "export/exportrun.h"
#include "support/stormdir.h"
#include "terminal/testrun.h"

namespace kirvo::test {
namespace {

TEST(ExportProgress, CountOnATerminalOnly) {
  TerminalRun run(60);
  ASSERT_FALSE(run.dir().empty());
  fs::create_directory(run.dir() / "storms");
  for (int i = 0; i < 60; ++i)
    writeFile(
        run.dir() / "storms" / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  // Run in its directory: the count is the same whatever the names of the files.
  const std::string out = "p.gpkg";
  const std::string command = "cd " + shellQuote(run.dir().string()) + " && " +
                              shellQuote(std::string(KIRVO_BINARY_DIR) + "/kirvo-export") +
                              " storms -o " + out;
  const std::string typescript = (run.dir() / "typescript").string();
  ProgramRun r = runProgram({"script", "-q", "-e", "-c", command, typescript});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string seen = readFile(typescript);
  EXPECT_NE(seen.find("\rexporting storm 25 of 60"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\rexporting storm 60 of 60"), std::string::npos) << seen;
  // The count is wiped before the summary.
  EXPECT_NE(seen.find("\r" + std::string(40, ' ') + "\r" + out + ": 60 storms"), std::string::npos)
      << seen;
}

}  // namespace
}  // namespace kirvo::test
