#include "platform/dosfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/findfiles.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::TempDir;

TEST(DosFiles, ComponentsAreFoundWithoutRegardToCase) {
  TempDir t;
  std::filesystem::create_directories(t / "storms");
  t.write("storms/allen.'80", "x");
  t.write("match.dat", "m");
  DosFiles f(t.path());
  EXPECT_EQ(f.read("MATCH.DAT"), "m");
  EXPECT_EQ(f.read("STORMS\\ALLEN.'80"), "x");
  EXPECT_EQ(f.resolve("Storms\\ALLEN.'80"), t / "storms/allen.'80");
  // An absolute path, with or without a drive letter, starts at the root.
  std::string abs = (t / "storms").string();
  std::string dos = abs;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  for (char& c : dos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(f.read(dos + "\\ALLEN.'80"), "x");
  EXPECT_EQ(f.read("C:" + dos + "\\allen.'80"), "x");
  // A new file is created under the existing directory's own spelling.
  EXPECT_TRUE(f.write("STORMS\\NEW.'90", "n"));
  EXPECT_TRUE(t.exists("storms/NEW.'90"));
  EXPECT_FALSE(f.read("nothere"));
  EXPECT_FALSE(f.read("storms"));  // a directory is not a file
}

// Reading into a kept buffer: the whole file each time, whatever the buffer held, the names
// found without regard to case as by read(), and nothing but plain files.
TEST(DosFiles, ReadIntoReusesTheBuffer) {
  TempDir t;
  std::filesystem::create_directories(t / "storms");
  const std::string big(200000, 'b');
  t.write("storms/big.'80", big);
  t.write("storms/small.'81", "s\r\n");
  t.write("storms/empty.'82", "");
  ASSERT_EQ(::mkfifo((t / "storms/fifo.'83").c_str(), 0600), 0);
  DosFiles f(t.path());
  std::string buffer;
  ASSERT_TRUE(f.readInto("storms\\big.'80", buffer));
  EXPECT_EQ(buffer, big);
  const size_t capacity = buffer.capacity();
  ASSERT_TRUE(f.readInto("STORMS\\SMALL.'81", buffer));
  EXPECT_EQ(buffer, "s\r\n");
  EXPECT_EQ(buffer.capacity(), capacity);
  ASSERT_TRUE(f.readInto("storms/empty.'82", buffer));
  EXPECT_EQ(buffer, "");
  EXPECT_FALSE(f.readInto("storms\\fifo.'83", buffer));
  EXPECT_FALSE(f.readInto("storms", buffer));
  EXPECT_FALSE(f.readInto("storms\\gone.'84", buffer));
  EXPECT_EQ(buffer, "");
  // A path through "." and ".." as the host takes it.
  ASSERT_TRUE(f.readInto(".\\STORMS\\..\\storms\\Small.'81", buffer));
  EXPECT_EQ(buffer, "s\r\n");
}

TEST(DosFiles, RewriteReplacesWholeOrLeavesTheOldFile) {
  TempDir t;
  DosFiles f(t.path());
  ASSERT_TRUE(f.write("kirvo6.DFT", "old"));
  ASSERT_TRUE(f.rewrite("KIRVO6.DFT", "new"));
  EXPECT_EQ(t.read("kirvo6.DFT"), "new");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.path()),
                          std::filesystem::directory_iterator()),
            1);
  // A rewrite into a directory that does not exist fails without creating anything.
  EXPECT_FALSE(f.rewrite("nodir\\x", "y"));
  EXPECT_FALSE(t.exists("nodir"));
}

TEST(DosFiles, RenameRefusesToReplaceAnotherFile) {
  TempDir t;
  DosFiles f(t.path());
  t.write("ALLEN.'80", "a");
  t.write("ALICE.'80", "b");
  EXPECT_FALSE(f.rename("ALLEN.'80", "alice.'80"));
  EXPECT_EQ(t.read("ALLEN.'80"), "a");
  EXPECT_EQ(t.read("ALICE.'80"), "b");
  EXPECT_TRUE(f.rename("ALLEN.'80", "HUGO.'89"));
  EXPECT_EQ(t.read("HUGO.'89"), "a");
  EXPECT_TRUE(f.remove("hugo.'89"));
  EXPECT_FALSE(t.exists("HUGO.'89"));
  EXPECT_FALSE(f.remove("HUGO.'89"));
}

TEST(DosWildcard, MatchesNameAndExtensionApart) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  for (Case c : {Case{"*.'*", "GALV1900.'00", true},
                 {"*.'*", "ALLEN.'80", true},
                 {"*.'*", "kirvo6.DFT", false},
                 {"*.'*", "README", false},
                 {"*.*", "README", true},
                 {"*", "A.B", true},
                 {"A?.DAT", "AB.DAT", true},
                 {"A?.DAT", "A.DAT", true},
                 {"A?.DAT", "ABC.DAT", false},
                 {"match.dat", "MATCH.DAT", true},
                 {"*.DAT", "x.dat", true}})
    EXPECT_EQ(dosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FindFiles, CountsThenFetchesPlainShortNames) {
  TempDir t;
  for (const char* n : {"HUGO.'89", "ALLEN.'80", "AL.'88", "kirvo6.DFT", "LONGERNAME.'99"})
    t.write(n, "");
  std::filesystem::create_directories(t / "DIR.'77");
  DosFiles f(t.path());
  std::vector<std::string> names;
  int count = kFindCountOnly;
  FINDFILES(f, "*.'*", names, count);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(names.empty());
  names.assign(3, std::string(12, ' '));
  count = 0;
  FINDFILES(f, "*.'*", names, count);
  ASSERT_EQ(count, 3);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AL.'88      ", "ALLEN.'80   ", "HUGO.'89    "}));
  count = 0;
  FINDFILES(f, "missing\\*.'*", names, count);
  EXPECT_EQ(count, -1);
  count = 0;
  FINDFILES(f, "*.XYZ", names, count);
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace kirvo
