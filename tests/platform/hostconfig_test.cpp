#include "platform/hostconfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/printer.h"
#include "platform/shipped.h"

namespace kirvo {
namespace {

TEST(HostConfig, EachVariableReadOnceAndUnsetToldFromEmpty) {
  const std::map<std::string, std::string> env{
      {"TERM", "xterm"},
      {"XTERM_VERSION", "XTerm(390)"},
      {"COLORTERM", "truecolor"},
      {"TMUX", ""},
      {"KIRVO_GRAPHICS", "kitty"},
      {"KIRVO_SIXEL", "0"},
      {"KIRVO_PRINTER", "|lp"},
      {"KIRVO_COM2", "/dev/ttyUSB0"},
      {"KIRVO_LPT1", ""},
      {"KIRVO_LPT4", "/dev/lp3"},
      {"KIRVO_DATA", "/opt/kirvo"},
      {"HOME", "/root"},
  };
  std::map<std::string, int> asked;
  HostConfig h = readHostConfig([&](const char* name) -> const char* {
    ++asked[name];
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(h.term, "xterm");
  EXPECT_EQ(h.xtermVersion, "XTerm(390)");
  EXPECT_EQ(h.colorTerm, "truecolor");
  EXPECT_EQ(h.mlterm, std::nullopt);
  EXPECT_EQ(h.tmux, "");  // set, though empty: a multiplexer is in between
  EXPECT_EQ(h.sty, std::nullopt);
  EXPECT_EQ(h.graphics, "kitty");
  EXPECT_EQ(h.sixel, "0");
  EXPECT_EQ(h.printer, "|lp");
  EXPECT_EQ(h.ports, (std::map<std::string, std::string>{{"COM2", "/dev/ttyUSB0"}, {"LPT1", ""}}));
  EXPECT_EQ(h.dataDir, "/opt/kirvo");
  for (const auto& [name, n] : asked) EXPECT_EQ(n, 1) << name;
  EXPECT_EQ(asked.count("HOME"), 0u);
  EXPECT_EQ(valueOrNull(h.mlterm), nullptr);
  EXPECT_STREQ(valueOrNull(h.term), "xterm");
}

// An empty value is as none, for the printer and the data directory alike.
TEST(HostConfig, ThePrinterAndTheDataDirectoryItGives) {
  HostConfig h;
  const std::string systems = Printer::destinationFor(h);
  h.printer = "/tmp/printer.out";
  EXPECT_EQ(Printer::destinationFor(h), "/tmp/printer.out");
  h.printer = "";
  EXPECT_EQ(Printer::destinationFor(h), systems);
  EXPECT_EQ(shippedDataDir(std::string("/opt/kirvo")), "/opt/kirvo");
  EXPECT_EQ(shippedDataDir(std::string()), shippedDataDir());
}

}  // namespace
}  // namespace kirvo
