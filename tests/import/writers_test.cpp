// Writers of one storm file at once (updates started together, the program adding points
// meanwhile), a link in the storm file's place, and what the messages say of the input's bytes,
// of a failed write and of a deck of bad lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>

#include "import/bdeck.h"
#include "import/decklines.h"
#include "import/importrun.h"
#include "model/stormfile.h"
#include "platform/fdwrite.h"
#include "platform/dosfiles.h"
#include "platform/filelock.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::contains;
using test::DeckPoint;
using test::ImportRun;
using test::readFile;
using test::runImport;
using test::TempDir;
using test::writeFile;

// Hourly points of NADIRA from 2030091000 on, all within the map's reach.
class HourlyDeck {
 public:
  explicit HourlyDeck(int n) {
    for (int i = 0; i < n; ++i) {
      int day = 10 + i / 24, hour = i % 24;
      text_.push_back("203009" + two(day) + two(hour));
      text_.push_back(std::to_string(142 + i / 5) + "N");
      text_.push_back(std::to_string(521 + i / 5) + "W");
      const size_t at = text_.size() - 3;
      points_.push_back(
          {text_[at].c_str(), text_[at + 1].c_str(), text_[at + 2].c_str(), 30 + i % 50, 1000});
    }
  }
  std::string deck(size_t n) const {
    return test::deck({points_.begin(), points_.begin() + static_cast<long>(n)});
  }

 private:
  static std::string two(int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); }
  std::deque<std::string> text_;  // stays put as it grows
  std::vector<DeckPoint> points_;
};

int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// kirvo-import run as its own process, its output in `out`; it waits until the write end of
// the pipe `start` is closed.
pid_t startImport(const std::vector<std::string>& args, const int start[2],
                  const std::string& out) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(start[1]);
  char go;
  (void)!::read(start[0], &go, 1);
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  std::vector<char*> argv;
  std::string program = KIRVO_BINARY_DIR "/kirvo-import";
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

int waitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The trials of the cases that race; KIRVO_STRESS_TRIALS asks for more.
int trials(int ci) {
  const char* more = std::getenv("KIRVO_STRESS_TRIALS");
  return more ? std::max(1, std::atoi(more)) : ci;
}

struct UpdateDir {
  explicit UpdateDir(const HourlyDeck& d, size_t first) {
    writeFile(deckPath(), d.deck(first));
    ImportRun r = runImport({deckPath(), dir.str()});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  std::string deckPath() const { return (dir.path() / "bal122030.dat").string(); }
  std::filesystem::path stormPath() const { return dir.path() / "NADIRA.'30"; }
  TempDir dir;
};

TEST(Writers, TwoUpdatesStartedTogetherAddThePointsOnce) {
  const HourlyDeck d(300);
  const int n = trials(20);
  int doubled = 0;
  for (int trial = 0; trial < n; ++trial) {
    UpdateDir u(d, 10);
    writeFile(u.deckPath(), d.deck(300));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const std::string outA = (u.dir.path() / "a.out").string();
    const std::string outB = (u.dir.path() / "b.out").string();
    const std::vector<std::string> args = {"--update", u.deckPath(), u.dir.str()};
    pid_t a = startImport(args, start, outA);
    pid_t b = startImport(args, start, outB);
    ::close(start[0]);
    ::close(start[1]);  // both go
    int statusA = waitFor(a), statusB = waitFor(b);
    const std::string said = readFile(outA) + readFile(outB);
    const int lines = lineCount(readFile(u.stormPath()));
    if (lines != 300) ++doubled;
    EXPECT_EQ(lines, 300) << "trial " << trial << "\n" << said;
    EXPECT_EQ(statusA, 0) << said;
    EXPECT_EQ(statusB, 0) << said;
    EXPECT_TRUE(contains(said, "1 updated (290 points added), 0 up to date")) << said;
    EXPECT_TRUE(contains(said, "0 updated (0 points added), 1 up to date")) << said;
    if (HasFailure()) break;
  }
  std::printf("%d updates started together in pairs, %d files with points twice\n", n, doubled);
}

// An update killed at any moment leaves whole lines, each point once, and lets the lock go:
// the update beside it and the next one finish the file.
TEST(Writers, AKilledUpdateLeavesTheFileWholeAndTheLockFree) {
  const HourlyDeck d(300);
  const std::string whole = [&] {
    UpdateDir all(d, 300);
    return readFile(all.stormPath());
  }();
  const int n = trials(10);
  std::mt19937 random(12345);
  int cut = 0;
  for (int trial = 0; trial < n; ++trial) {
    UpdateDir u(d, 10);
    writeFile(u.deckPath(), d.deck(300));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const std::vector<std::string> args = {"--update", u.deckPath(), u.dir.str()};
    pid_t killed = startImport(args, start, (u.dir.path() / "a.out").string());
    pid_t other = trial % 2 ? startImport(args, start, (u.dir.path() / "b.out").string()) : 0;
    ::close(start[0]);
    ::close(start[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
    ::kill(killed, SIGKILL);
    if (waitFor(killed) != 0) ++cut;
    if (other) {
      EXPECT_EQ(waitFor(other), 0) << readFile(u.dir.path() / "b.out");
    }
    const std::string left = readFile(u.stormPath());
    // Whole lines of the storm, in order, each once: a beginning of the whole file.
    EXPECT_EQ(left, whole.substr(0, left.size())) << "trial " << trial;
    if (other) {
      EXPECT_EQ(left, whole) << "trial " << trial;
    }
    ImportRun next = runImport(args);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(readFile(u.stormPath()), whole) << "trial " << trial;
    if (HasFailure()) break;
  }
  std::printf("%d updates killed, %d of them before they ended\n", n, cut);
}

// A kill can cut a long write short, mid-line. The next writer to take the lock takes the cut
// append back, so the update after it adds the points whole; a mark that does not fit the file
// (changed since) is dropped and the file left as it is.
TEST(Writers, AnAppendCutShortByAKillIsTakenBack) {
  const HourlyDeck d(300);
  const std::string whole = [&] {
    UpdateDir all(d, 300);
    return readFile(all.stormPath());
  }();
  struct Case {
    const char* what;
    int lineEnds;  // the cut append reached the file up to this many line ends and 20 bytes more
    bool fits;     // the mark fits the file
  } cases[] = {{"cut mid-line", 30, true},
               {"cut at a line end", 3, true},
               {"mark of another size", 30, false}};
  for (const Case& c : cases) {
    UpdateDir u(d, 10);
    const std::string first = readFile(u.stormPath());
    size_t end = first.size();
    for (int i = 0; i < c.lineEnds; ++i) end = whole.find('\n', end) + 1;
    const size_t written = end - first.size() + (c.lineEnds == 3 ? 0 : 20);
    int fd = ::open(u.stormPath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const size_t after = c.fits ? whole.size() : whole.size() / 2;
    const std::string note = std::to_string(first.size()) + ":" + std::to_string(after);
    if (::fsetxattr(fd, kAppendMark, note.data(), note.size(), 0) != 0) {
      ::close(fd);
      GTEST_SKIP() << "no extended attributes here";
    }
    const std::string part = whole.substr(first.size(), written);
    ASSERT_TRUE(writeAll(fd, part));
    ::close(fd);
    writeFile(u.deckPath(), d.deck(300));
    ImportRun r = runImport({"--update", u.deckPath(), u.dir.str()});
    if (c.fits) {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(readFile(u.stormPath()), whole) << c.what;
    } else {
      EXPECT_EQ(readFile(u.stormPath()).substr(0, first.size() + part.size()), first + part);
    }
    EXPECT_LT(::getxattr(u.stormPath().c_str(), kAppendMark, nullptr, 0), 0) << c.what;
  }
}

// The program holds the lock while it adds its own points: the update waits, then adds only
// the points after them.
TEST(Writers, AnUpdateWaitsForTheProgramsLock) {
  const HourlyDeck d(300);
  const int n = trials(3);
  for (int trial = 0; trial < n; ++trial) {
    UpdateDir u(d, 10);
    writeFile(u.deckPath(), d.deck(300));
    std::optional<FileLock> lock = FileLock::take(u.stormPath(), O_RDWR | O_APPEND);
    ASSERT_TRUE(lock.has_value());
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const std::string out = (u.dir.path() / "update.out").string();
    pid_t child = startImport({"--update", u.deckPath(), u.dir.str()}, start, out);
    ::close(start[0]);
    ::close(start[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The next ten points, as the user typed them.
    UpdateDir typed(d, 20);
    const std::string twenty = readFile(typed.stormPath());
    const std::string first = readFile(u.stormPath());
    ASSERT_EQ(lineCount(first), 10);  // nothing added while the lock is held
    ASSERT_TRUE(appendWhole(lock->fd(), twenty.substr(first.size())));
    lock.reset();
    EXPECT_EQ(waitFor(child), 0) << readFile(out);
    EXPECT_EQ(lineCount(readFile(u.stormPath())), 300);
    EXPECT_TRUE(contains(readFile(out), "1 updated (280 points added)")) << readFile(out);
    if (HasFailure()) break;
  }
}

// The point editor leaving (a rewrite of the file as it was loaded) again and again while an
// update runs: the rewrites and the append take turns, and the points are there once each.
TEST(Writers, AnUpdateAndTheEditorsRewritesTakeTurns) {
  const HourlyDeck d(300);
  const int n = trials(5);
  int merged = 0;
  for (int trial = 0; trial < n; ++trial) {
    UpdateDir u(d, 10);
    writeFile(u.deckPath(), d.deck(300));
    DosFiles files(u.dir.path());
    Settings settings;
    settings.windUnits = "Kts";
    settings.pressureUnits = "mb";
    settings.stormSlots[0] = "NADIRA.'30  ";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const std::string out = (u.dir.path() / "update.out").string();
    pid_t child = startImport({"--update", u.deckPath(), u.dir.str()}, start, out);
    ::close(start[0]);
    ::close(start[1]);
    int status = -1;
    for (int i = 0; i < 2000; ++i) {
      auto track = std::make_unique<StormTrack>();
      StormLoad load = loadCurrentStorm(files, settings, *track);
      ASSERT_TRUE(load.opened);
      StormWrite w = rewriteStormFile(files, settings, *track, load.bytes);
      // Changed only when the update's lines came between the load and the rewrite: never, as
      // they are added whole and the rewrite keeps them after the loaded points.
      ASSERT_EQ(w, StormWrite::Written) << "trial " << trial;
      if (track->trackEnd[1] == 10 && lineCount(readFile(u.stormPath())) == 300) ++merged;
      int st = 0;
      if (::waitpid(child, &st, WNOHANG) == child) {
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        break;
      }
    }
    if (status < 0) status = waitFor(child);
    EXPECT_EQ(status, 0) << readFile(out);
    EXPECT_EQ(lineCount(readFile(u.stormPath())), 300) << "trial " << trial;
    if (HasFailure()) break;
  }
  std::printf("%d updates beside the editor's rewrites, %d rewrites kept points added meanwhile\n",
              n, merged);
}

TEST(Writers, AnUpdateDoesNotFollowALinkInTheFilesPlace) {
  const HourlyDeck d(20);
  UpdateDir u(d, 10);
  TempDir elsewhere;
  writeFile(elsewhere / "victim.txt", "precious\n");
  std::filesystem::remove(u.stormPath());
  std::filesystem::create_symlink(elsewhere / "victim.txt", u.stormPath());
  writeFile(u.deckPath(), d.deck(20));
  ImportRun r = runImport({"--update", u.deckPath(), u.dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(elsewhere / "victim.txt"), "precious\n");
  EXPECT_TRUE(contains(r.err, u.stormPath().string() +
                                  ": a symbolic link, not followed; storm AL122030 not updated "
                                  "(--force writes a file in its place)"))
      << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(u.stormPath()));
}

// The file size limit refuses the write (root too); the message says so.
TEST(Writers, AFailedWriteSaysWhy) {
  TempDir dir;
  const HourlyDeck d(20);
  writeFile(dir / "bal122030.dat", d.deck(20));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ImportRun r = runImport({(dir / "bal122030.dat").string(), dir.str()});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err,
                       "NADIRA.'30: cannot be written (File too large), storm AL122030 "
                       "skipped"))
      << r.err;
}

TEST(Writers, ADirectoryThatCannotBeMadeSaysWhy) {
  TempDir dir;
  const HourlyDeck d(20);
  writeFile(dir / "bal122030.dat", d.deck(20));
  const std::string below = (dir / "bal122030.dat").string() + "/storms";
  ImportRun r = runImport({(dir / "bal122030.dat").string(), below});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kirvo-import: cannot make the directory " + below + " (Not a directory)\n");
}

// A field holding a terminal's control sequences (retitle, clear the screen) is quoted escaped.
TEST(Writers, ControlCharactersOfTheInputAreQuotedEscaped) {
  const std::string hostile = "\x1b]2;owned\x07\x1b[2J";
  struct Case {
    const char* what;
    std::string input;
  } cases[] = {
      {"deck",
       "AL, 12, 2030091000,   , BEST,   0, " + hostile +
           ",  521W,  25, 1009, TS,  34, NEQ,   40,   30,   20,   30, 1010,  180,  15,  85,   0,"
           "   L,   0,    , 290,  15,     NADIRA, D,\n" +
           test::deck({{"2030091006", "145N", "538W", 30, 1007}})},
      {"history",
       "AL122030,             NADIRA,      2,\n"
       "20300910, 0000,  , TS, " +
           hostile +
           ",  52.1W,  25, 1009,\n"
           "20300910, 0600,  , TS, 14.5N,  53.8W,  30, 1007,\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir / "input", c.input);
    ImportRun r = runImport({(dir / "input").string(), dir.str()});
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(contains(r.err, "\\x1b]2;owned\\x07\\x1b[2J")) << c.what << ": " << r.err;
  }
}

// A deck of bad lines keeps only the messages that are listed; the list is the same.
TEST(Writers, ADeckOfBadLinesKeepsOnlyTheMessagesListed) {
  std::string text = test::deck({{"2030091000", "142N", "521W", 25, 1009}});
  for (int i = 0; i < 5000; ++i) text += "AL, 12, 2030091006, , BEST, 0, bad, 538W, 30, 1007\n";
  text += test::deck({{"2030091012", "149N", "555W", 35, 1005, "NADIRA", "", "AL, 13"}});
  BestTrack bt = parseBDeck(text);
  EXPECT_EQ(bt.skippedLines, 5000 + 1);      // and the line of another storm
  EXPECT_LE(bt.problems.size(), 1000u + 1);  // the thousand listed and the other storm's line

  TempDir dir;
  writeFile(dir / "bal122030.dat", text);
  ImportRun r = runImport({(dir / "bal122030.dat").string(), dir.str()});
  const std::string input = (dir / "bal122030.dat").string();
  EXPECT_TRUE(contains(r.err, input + ":3: malformed deck line")) << r.err.substr(0, 300);
  EXPECT_TRUE(contains(r.err, input + ":1002: malformed deck line"));
  EXPECT_FALSE(contains(r.err, input + ":1003: malformed deck line"));
  EXPECT_TRUE(contains(r.err, input + ": further problems are counted, not listed\n"));
  EXPECT_TRUE(contains(r.out, "5001 malformed lines")) << r.out;
}

}  // namespace
}  // namespace kirvo
