// Run by ctest after all the terminal tests (not with them): nothing they started is left, not
// even by a test that failed or was killed. What is found is ended and removed, and reported.
#include <gtest/gtest.h>

#include "terminal/testrun.h"

namespace kirvo::test {
namespace {

TEST(TerminalLeftovers, NoneRemain) {
  Leftovers left = endLeftovers();
  for (const RunProcess& p : left.processes)
    ADD_FAILURE() << "process " << p.pid << " of " << p.run << " was left: " << p.command;
  for (const std::string& name : left.servers)
    ADD_FAILURE() << "tmux server " << name << " was left";
  for (const fs::path& socket : left.sockets)
    ADD_FAILURE() << "tmux socket " << socket << " was left";
  for (const fs::path& dir : left.dirs) ADD_FAILURE() << "directory " << dir << " was left";
  // Ended now, whatever the tests left.
  Leftovers after = endLeftovers();
  EXPECT_TRUE(after.empty()) << after.processes.size() << " processes would not end";
}

}  // namespace
}  // namespace kirvo::test
