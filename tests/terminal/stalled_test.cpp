// The terminal front end on a pseudo-terminal whose reader stops, as a terminal does when the
// user's link stalls or its window is held: a signal still ends the program at once, and what
// finally reaches the terminal is whole (no bell inside an image, the restore after the end of
// the last image); and in a job-control shell, Ctrl-Z and fg bring the whole picture back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/settings.h"
#include "terminal/testrun.h"
#include "terminal/xserver.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kKirvo = fs::path(KIRVO_BINARY_DIR) / "kirvo";

// The map of ALLEN.'80 in VGA over the Gulf, with `delay` seconds per storm hour.
void prepare(const fs::path& dir, const std::string& delay) {
  Settings s;
  restoreDefaultSettings(s);
  s.adapterType = "VGA";
  s.defaultMap = "GULF";
  s.autoAdvanceDelay = delay;
  s.stormSlots = {"ALLEN.'80", "", "", ""};
  std::ofstream(dir / kDefaultsFileName) << settingsFileText(s);
  fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms/ALLEN.'80", dir / "ALLEN.'80");
  std::ofstream(dir / "keys") << "\"3\" \"N\" ENTER END\n";
}

// A process on a pseudo-terminal of 80 x 25 cells of 8 x 16 pixels; what it writes is read
// only when the test reads.
class Pty {
 public:
  Pty(const fs::path& dir, const std::vector<std::string>& argv,
      const std::vector<std::string>& env) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ws.ws_xpixel = 640;
    ws.ws_ypixel = 400;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Pty() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads what comes for `seconds`, or until `text` has come when one is given.
  bool read(double seconds, const std::string& text = "") {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      if (!text.empty() && all_.find(text) != std::string::npos) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[65536];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return text.empty();
      all_.append(buf, static_cast<size_t>(n));
    }
    return text.empty() || all_.find(text) != std::string::npos;
  }
  void type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  // Waits without reading for the process to end; its seconds, or negative past `limit`.
  double waitEnd(double limit, int* status) {
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < limit) {
      if (waitpid(pid_, status, WNOHANG) == pid_) {
        ended_ = true;
        return std::chrono::duration<double>(Clock::now() - start).count();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // Reads slowly for `seconds`: at most `bytes` every 10 ms, as a slow link takes them.
  void readSlowly(double seconds, size_t bytes) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[65536];
        ssize_t n = ::read(master_, buf, std::min(bytes, sizeof buf));
        if (n <= 0) return;
        all_.append(buf, static_cast<size_t>(n));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const std::string& all() const { return all_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string all_;
};

// Where `bytes` put the terminal: the strings (DCS, APC, OSC) that a terminal reads whole,
// and the faults of their order.
struct Strings {
  int bellsInside = 0;                   // BEL inside a DCS or APC string
  size_t restoreAt = std::string::npos;  // the screen given back ("\e[?1049l"), the last
  bool restoreInside = false;            // that came inside a string
  bool endsInside = false;               // the bytes end inside a string
  int images = 0;                        // DCS strings begun
};

Strings readStrings(const std::string& bytes) {
  Strings s;
  enum { Text, Esc, Str, StrEsc } state = Text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (bytes.compare(i, 8, "\x1b[?1049l") == 0) {
      s.restoreAt = i;
      s.restoreInside = state == Str || state == StrEsc;
    }
    switch (state) {
      case Text:
        if (c == '\x1b') state = Esc;
        break;
      case Esc:
        if (c == 'P' || c == '_') {
          state = Str;
          s.images += c == 'P';
        } else {
          state = c == '\x1b' ? Esc : Text;
        }
        break;
      case Str:
        if (c == '\a') ++s.bellsInside;
        if (c == '\x1b') state = StrEsc;
        break;
      case StrEsc:
        // ESC \ ends the string; an Esc followed by anything else also ends it (a terminal
        // takes the Esc as the start of a new sequence).
        state = c == '\\' ? Text : c == 'P' || c == '_' ? Str : Text;
        if (c == 'P') ++s.images;
        break;
    }
  }
  s.endsInside = state == Str || state == StrEsc;
  return s;
}

std::vector<std::string> kirvoEnv() {
  return {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "KIRVO_GRAPHICS=sixel",
          "KIRVO_SIXEL=", "KIRVO_DATA=" KIRVO_SOURCE_DIR "/data"};
}

// The reader stops while the map is drawn and its tone sounds: SIGTERM, SIGHUP and SIGINT end
// the program without the reader going on, and when it does, the bytes read hold no bell
// inside an image and give the screen back outside any image, after its end.
TEST(StalledTerminal, ASignalEndsTheProgramAndTheImageEndsFirst) {
  // The last also has Enter typed meanwhile: the menu it brings is written into the full
  // terminal, and the program waits inside that write when the signal comes.
  struct {
    int sig;
    bool enter;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false}, {SIGTERM, true}};
  for (const auto [sig, enter] : cases) {
    SCOPED_TRACE(std::string(strsignal(sig)) + (enter ? " in a write" : ""));
    test::TerminalRun run(60);
    ASSERT_FALSE(run.dir().empty());
    prepare(run.dir(), "0");
    Pty t(run.dir(), {kKirvo.string(), "/S", "--frontend=terminal", "--keys", "keys"}, kirvoEnv());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.read(20, "Version")) << "no title";
    // The title's three seconds, then the map and its tone while nobody reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    if (enter) {
      t.type("\r");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    kill(t.pid(), sig);
    int status = 0;
    const double took = t.waitEnd(10, &status);
    EXPECT_GE(took, 0) << "still running while the terminal is stalled";
    EXPECT_LT(took, 2.5);
    std::printf("%s%s: ended %.3f s after the signal\n", strsignal(sig), enter ? " in a write" : "",
                took);
    t.read(2);
    if (took < 0) {
      t.read(5);
      t.waitEnd(10, &status);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status;
    const Strings s = readStrings(t.all());
    EXPECT_EQ(s.bellsInside, 0);
    ASSERT_NE(s.restoreAt, std::string::npos) << "the screen was not given back";
    EXPECT_FALSE(s.restoreInside);
    EXPECT_FALSE(s.endsInside);
    // Nothing of an image follows the restore: only control sequences.
    int printable = 0;
    for (size_t i = s.restoreAt; i < t.all().size(); ++i) {
      const char c = t.all()[i];
      if (c == '\x1b') {
        // A control sequence, or an Esc and one byte: i ends on its last byte.
        size_t k = i + 1;
        if (k < t.all().size() && t.all()[k] == '[') {
          ++k;
          while (k < t.all().size() && t.all()[k] >= 0x20 && t.all()[k] < 0x40) ++k;
        } else if (k < t.all().size() && t.all()[k] == '(') {
          ++k;
        }
        i = k;
      } else if (c >= 0x21 && c < 0x7f) {
        ++printable;
      }
    }
    EXPECT_EQ(printable, 0) << t.all().substr(s.restoreAt, 200);
  }
}

// A slow reader while the map is drawn and its tone sounds: the tone's bell comes after the
// image, never inside it, and the program goes on to its end.
TEST(StalledTerminal, TheBellWaitsForTheImage) {
  test::TerminalRun run(60);
  ASSERT_FALSE(run.dir().empty());
  prepare(run.dir(), "0.02");
  Pty t(run.dir(), {kKirvo.string(), "/S", "--frontend=terminal", "--keys", "keys"}, kirvoEnv());
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.read(20, "Version")) << "no title";
  t.readSlowly(12, 512);
  // Enter leaves the map, 5 the program.
  t.type("\r");
  ASSERT_TRUE(t.read(10, "SELECT OPTION"));
  t.type("5");
  int status = 0;
  t.read(3);
  EXPECT_GE(t.waitEnd(10, &status), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const Strings s = readStrings(t.all());
  EXPECT_GE(s.images, 1);
  EXPECT_EQ(s.bellsInside, 0);
  EXPECT_NE(t.all().find('\a'), std::string::npos) << "no tone";
  EXPECT_FALSE(s.endsInside);
}

// The bytes of `all` from `from` on: how many images begin, and whether the last is whole.
struct Images {
  int begun = 0;
  bool lastWhole = false;
};
Images imagesIn(const std::string& all, size_t from) {
  Images i;
  size_t last = std::string::npos;
  for (size_t at = all.find("\x1bP", from); at != std::string::npos;
       at = all.find("\x1bP", at + 1)) {
    ++i.begun;
    last = at;
  }
  i.lastWhole = last != std::string::npos && all.find("\x1b\\", last) != std::string::npos;
  return i;
}

// The width of the first sixel image from `from` on, from its raster attributes ("1;1;W;H);
// 0 for none.
int firstImageWidth(const std::string& all, size_t from) {
  const size_t at = all.find("\x1bP", from);
  if (at == std::string::npos) return 0;
  const size_t raster = all.find("\"1;1;", at);
  if (raster == std::string::npos || raster > at + 64) return 0;
  return std::atoi(all.c_str() + raster + 5);
}

// Ctrl-Z in a job-control shell, on the finished map or while it is drawn, then fg: while
// stopped, the user's own Alt key setting; after fg, the program's again and the whole picture
// anew (a terminal of 640 x 400 pixels takes one of 512 x 384), never only what changed.
TEST(StoppedTerminal, FgSendsTheWholePictureAgain) {
  if (!test::onPath("bash")) GTEST_SKIP() << "no bash for job control";
  for (const char* delay : {"0", "0.02"}) {
    const bool finished = delay == std::string("0");
    SCOPED_TRACE(finished ? "on the finished map" : "while the map is drawn");
    test::TerminalRun run(60);
    ASSERT_FALSE(run.dir().empty());
    prepare(run.dir(), delay);
    std::vector<std::string> env = kirvoEnv();
    env.push_back("PS1=$ ");
    Pty t(run.dir(), {"bash", "--norc", "--noprofile", "-i"}, env);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.read(10, "$ "));
    t.type("'" + kKirvo.string() + "' /S --frontend=terminal --keys keys\r");
    ASSERT_TRUE(t.read(20, "Version"));
    const size_t title = t.all().size();
    if (finished) {
      // The title's three seconds, then the map, its image whole, and the tone.
      ASSERT_TRUE(t.read(10, "\a")) << "no tone at the finished map";
      t.read(1);
    } else {
      // A second into the drawing of about five.
      t.read(4);
    }
    Images drawn = imagesIn(t.all(), title);
    ASSERT_GE(drawn.begun, 1);

    const size_t beforeStop = t.all().size();
    t.type("\x1a");
    ASSERT_TRUE(t.read(10, "Stopped")) << t.all().substr(beforeStop);
    const std::string stopped = t.all().substr(beforeStop);
    EXPECT_NE(stopped.find("\x1b[?1036r"), std::string::npos) << "the Alt keys not given back";

    const size_t beforeFg = t.all().size();
    t.type("fg\r");
    t.read(finished ? 3 : 8);
    const std::string resumed = t.all().substr(beforeFg);
    EXPECT_NE(resumed.find("\x1b[?1036h"), std::string::npos) << "the Alt keys not taken again";
    Images again = imagesIn(t.all(), beforeFg);
    EXPECT_GE(again.begun, 1) << "no picture after fg";
    EXPECT_TRUE(again.lastWhole);
    EXPECT_EQ(firstImageWidth(t.all(), beforeFg), 512);
    EXPECT_EQ(readStrings(t.all().substr(beforeFg)).bellsInside, 0);

    // Enter leaves the map, 5 the program.
    t.type("\r");
    ASSERT_TRUE(t.read(10, "SELECT OPTION"));
    t.type("5");
    // The program ends and gives the screen back.
    const size_t beforeEnd = t.all().size();
    t.read(5);
    EXPECT_NE(t.all().find("\x1b[?1049l", beforeEnd), std::string::npos);
    t.type("exit\r");
  }
}

}  // namespace
}  // namespace kirvo
