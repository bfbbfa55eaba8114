#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/ports.h"
#include "platform/printer.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

TEST(Printer, FileAndPipeDestinations) {
  test::TempDir t;
  std::string file = (t / "printout").string();
  Printer p(file);
  ASSERT_TRUE(p.open());
  EXPECT_TRUE(p.write("line 1\r\n\f"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(t.read("printout"), "line 1\r\n\f");

  Printer pipe("|cat > " + (t / "piped").string());
  ASSERT_TRUE(pipe.open());
  EXPECT_TRUE(pipe.write("through a command"));
  EXPECT_TRUE(pipe.close());
  EXPECT_EQ(t.read("piped"), "through a command");
}

TEST(Printer, NotReadyAndFailedJobsAreReported) {
  test::TempDir t;
  EXPECT_FALSE(Printer("").open());
  EXPECT_FALSE(Printer((t / "no/such/dir/file").string()).open());
  Printer failing("|cat >/dev/null; exit 3");
  ASSERT_TRUE(failing.open());
  failing.write("x");
  EXPECT_FALSE(failing.close());
  // A command that stops reading: the writes fail instead of ending the program.
  Printer quitter("|true");
  ASSERT_TRUE(quitter.open());
  ::usleep(100000);
  bool ok = true;
  for (int i = 0; i < 100 && ok; ++i) ok = quitter.write(std::string(65536, 'x'));
  EXPECT_FALSE(ok && quitter.close());
}

TEST(Ports, DevicesComeFromTheHostConfiguration) {
  // An empty one is as none.
  const std::map<std::string, std::string> devices{
      {"COM2", "/dev/custom"}, {"LPT1", ""}, {"LPT4", "/dev/nolpt4"}};
  EXPECT_EQ(portDevice("COM1", devices), "/dev/ttyS0");
  EXPECT_EQ(portDevice("COM2", devices), "/dev/custom");
  EXPECT_EQ(portDevice("LPT1", devices), "/dev/lp0");
  EXPECT_EQ(portDevice("LPT3", devices), "/dev/lp2");
  EXPECT_EQ(portDevice("LPT4", devices), "");
  EXPECT_EQ(portDevice("FILE", devices), "");
}

TEST(Ports, SerialOutputReachesTheOtherEndOfAPseudoTerminal) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  auto port = openPort("COM1", {{"COM1", name}});
  ASSERT_NE(port, nullptr);
  ASSERT_TRUE(port->write("IN;SP1;PU0,0;\r\n"));
  std::string got;
  for (int i = 0; i < 50 && got.size() < 15; ++i) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[64];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
  }
  EXPECT_EQ(got, "IN;SP1;PU0,0;\r\n");
  port.reset();
  ::close(slave);
  ::close(master);
  EXPECT_EQ(openPort("COM1", {{"COM1", "/nonexistent/tty"}}), nullptr);
}

TEST(Ports, AParallelPortCanBeAFile) {
  test::TempDir t;
  auto port = openPort("LPT2", {{"LPT2", (t / "lpt2").string()}});
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->write("PG;"));
  port.reset();
  EXPECT_EQ(t.read("lpt2"), "PG;");
}

}  // namespace
}  // namespace kirvo
