// The installed program: `cmake --install` into a prefix, and the Debian package CPack builds,
// unpacked with dpkg-deb. Each is started from a directory of its own, without KIRVO_DATA, and
// must reach the main menu and its help with the city and help files it shipped with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runCommand;

std::string quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

// A city only the installed copy of the city file has: the program must have read that copy.
const std::string kInstalledCity = "25.00,80.00,\"Installed, XX\"\r\n";

// The program and the importer under `root` (ROOT/bin, ROOT/share/kirvo, ROOT/share/man):
// their versions, then the program started in an empty directory.
void checkInstalled(const fs::path& root, const fs::path& work) {
  for (const char* p : {"bin/kirvo", "bin/kirvo-import", "share/kirvo/kirvo.hlp",
                        "share/kirvo/kirvocty.dat", "share/kirvo/storms/GALV1900.'00",
                        "share/man/man1/kirvo.1", "share/man/man1/kirvo-import.1"})
    EXPECT_TRUE(fs::is_regular_file(root / p)) << root / p;
  int st = 0;
  EXPECT_EQ(runCommand(quote(root / "bin/kirvo") + " --version", st), "kirvo 6.0\n");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(runCommand(quote(root / "bin/kirvo-import") + " --version", st), "kirvo-import 6.0\n");
  EXPECT_EQ(st, 0);
#ifdef KIRVO_HAVE_EXPORT
  for (const char* p : {"bin/kirvo-export", "share/man/man1/kirvo-export.1"})
    EXPECT_TRUE(fs::is_regular_file(root / p)) << root / p;
  EXPECT_EQ(runCommand(quote(root / "bin/kirvo-export") + " --version", st), "kirvo-export 6.0\n");
  EXPECT_EQ(st, 0);
#endif
  std::ofstream(root / "share/kirvo/kirvocty.dat", std::ios::app | std::ios::binary)
      << kInstalledCity;

  fs::create_directories(work);
  std::ofstream(work / "keys") << "SNAP menu F1 SNAP help\n";
  std::string out =
      runCommand("cd " + quote(work) + " && env -u KIRVO_DATA " + quote(root / "bin/kirvo") +
                     " /S --frontend=headless --keys keys --snap-dir snaps "
                     "--today 06/01/1990",
                 st);
  EXPECT_EQ(st, 0) << out;
  std::string menu = readFile(work / "snaps/menu.txt");
  EXPECT_NE(menu.find("M a i n   M e n u"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Track-To City: Houston, TX"), std::string::npos) << menu;
  std::string help = readFile(work / "snaps/help.txt");
  EXPECT_NE(help.find("KIRVO HELP UTILITY"), std::string::npos) << help;
  EXPECT_NE(help.find("THE MAIN MENU"), std::string::npos) << help;
  // The files it started with are the installed ones.
  EXPECT_EQ(readFile(work / "kirvocty.dat"), readFile(root / "share/kirvo/kirvocty.dat"));
  EXPECT_EQ(readFile(work / "kirvo.hlp"), readFile(root / "share/kirvo/kirvo.hlp"));
}

TEST(Installed, IntoAPrefix) {
  test::TempDir tmp;
  int st = 0;
  std::string out =
      runCommand("cmake --install " KIRVO_BINARY_DIR " --prefix " + quote(tmp.path() / "p"), st);
  ASSERT_EQ(st, 0) << out;
  checkInstalled(tmp.path() / "p", tmp.path() / "work");
}

TEST(Installed, TheDebianPackageUnpacked) {
  test::TempDir tmp;
  int st = 0;
  std::string out =
      runCommand("cd " + quote(tmp.path()) + " && cpack -G DEB -B " + quote(tmp.path() / "pkg") +
                     " --config " KIRVO_BINARY_DIR "/CPackConfig.cmake",
                 st);
  ASSERT_EQ(st, 0) << out;
  std::vector<fs::path> debs;
  for (const auto& e : fs::directory_iterator(tmp.path() / "pkg"))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  ASSERT_EQ(debs.size(), 1u) << out;

  // What the package holds, and what it says of itself.
  std::string list = runCommand("dpkg-deb -c " + quote(debs[0]), st);
  ASSERT_EQ(st, 0) << list;
  for (const char* p : {"./usr/bin/kirvo\n", "./usr/bin/kirvo-import\n",
                        "./usr/share/kirvo/kirvo.hlp\n", "./usr/share/kirvo/kirvocty.dat\n",
                        "./usr/share/man/man1/kirvo.1\n", "./usr/share/man/man1/kirvo-import.1\n"})
    EXPECT_NE(list.find(p), std::string::npos) << p << list;
#ifdef KIRVO_HAVE_EXPORT
  for (const char* p : {"./usr/bin/kirvo-export\n", "./usr/share/man/man1/kirvo-export.1\n"})
    EXPECT_NE(list.find(p), std::string::npos) << p << list;
#endif
  std::string info = runCommand("dpkg-deb -f " + quote(debs[0]) + " Package Version Depends", st);
  EXPECT_NE(info.find("Package: kirvo\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Version: 6.0\n"), std::string::npos) << info;
  // A build without the terminal front end or the export needs neither's libraries.
#ifdef KIRVO_HAVE_TERMINAL
  EXPECT_NE(info.find("libncursesw6"), std::string::npos) << info;
#else
  EXPECT_EQ(info.find("libncurses"), std::string::npos) << info;
#endif
#ifdef KIRVO_HAVE_EXPORT
  EXPECT_NE(info.find("libgdal"), std::string::npos) << info;
#else
  EXPECT_EQ(info.find("libgdal"), std::string::npos) << info;
#endif

  out = runCommand("dpkg-deb -x " + quote(debs[0]) + " " + quote(tmp.path() / "root"), st);
  ASSERT_EQ(st, 0) << out;
  checkInstalled(tmp.path() / "root/usr", tmp.path() / "work");
}

}  // namespace
}  // namespace kirvo
