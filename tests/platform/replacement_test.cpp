// The one way files are put in place whole: the defaults and storm files, the plot file and the
// importer's files all go through it.
#include "platform/replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::TempDir;

mode_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

size_t entries(const TempDir& dir) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(dir.path());
       it != std::filesystem::directory_iterator(); ++it)
    ++n;
  return n;
}

TEST(Replacement, PutsTheWholeFileInPlaceUnderAHiddenNameUntilThen) {
  TempDir dir;
  dir.write("KIRVO6.DFT", "old");
  ::chmod((dir / "KIRVO6.DFT").c_str(), 0640);
  {
    Replacement r(dir / "KIRVO6.DFT");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(std::regex_match(std::filesystem::path(r.temporary()).filename().string(),
                                 std::regex(R"(\.KIRVO6\.DFT\.[A-Za-z0-9]{6})")))
        << r.temporary();
    EXPECT_TRUE(r.write("new "));
    EXPECT_TRUE(r.write("bytes"));
    EXPECT_EQ(dir.read("KIRVO6.DFT"), "old");  // not until it is whole
    EXPECT_EQ(r.commit(true), Replacement::Put::Yes);
  }
  EXPECT_EQ(dir.read("KIRVO6.DFT"), "new bytes");
  EXPECT_EQ(modeOf(dir / "KIRVO6.DFT"), 0640u);  // the old file's permissions
  EXPECT_EQ(entries(dir), 1u);                   // no temporary left
}

TEST(Replacement, OneNotPutInPlaceLeavesTheOldFileAndNothingElse) {
  TempDir dir;
  dir.write("ANDREW.'92", "old");
  {
    Replacement r(dir / "ANDREW.'92");
    ASSERT_TRUE(r.write("half"));
  }  // never committed: a cancelled or failed write
  EXPECT_EQ(dir.read("ANDREW.'92"), "old");
  EXPECT_EQ(entries(dir), 1u);
}

TEST(Replacement, ANewFileOnlyWhereNoneAppearedMeanwhile) {
  TempDir dir;
  const mode_t mask = ::umask(022);
  {
    Replacement r(dir / "HUGO.'89", ".kirvo-import.", Replacement::Permissions::New);
    ASSERT_TRUE(r.write("made"));
    dir.write("HUGO.'89", "another program's");
    EXPECT_EQ(r.commit(false, false), Replacement::Put::Taken);
  }
  EXPECT_EQ(dir.read("HUGO.'89"), "another program's");
  EXPECT_EQ(entries(dir), 1u);
  {
    Replacement r(dir / "GILBERT.'88", ".kirvo-import.", Replacement::Permissions::New);
    EXPECT_NE(r.temporary().find("/.GILBERT.'88.kirvo-import."), std::string::npos);
    ASSERT_TRUE(r.write("made"));
    EXPECT_EQ(r.commit(false, false), Replacement::Put::Yes);
    EXPECT_EQ(r.commit(false, false), Replacement::Put::Failed);  // once only
  }
  ::umask(mask);
  EXPECT_EQ(dir.read("GILBERT.'88"), "made");
  EXPECT_EQ(modeOf(dir / "GILBERT.'88"), 0644u);  // 0666 less the umask
  EXPECT_EQ(entries(dir), 2u);
}

TEST(Replacement, NoTemporaryWhereTheDirectoryCannotHoldOne) {
  TempDir dir;
  Replacement r(dir / "missing" / "KIRVO.PLT");
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.write("x"));
  EXPECT_EQ(r.commit(true), Replacement::Put::Failed);
}

}  // namespace
}  // namespace kirvo
