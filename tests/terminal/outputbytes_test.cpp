// What the terminal front end sends: the bytes of start-up and of small changes, recorded from
// a pseudo-terminal the program runs on, against one full paint of the same screen.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "shell/title.h"
#include "support/scenario.h"
#include "terminal/testrun.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kKirvoBinary = fs::path(KIRVO_BINARY_DIR) / "kirvo";

// The program on a recording pseudo-terminal of 80 x 25.
class RecordedTerminal {
 public:
  // `graphics` is KIRVO_GRAPHICS, else KIRVO_SIXEL=0 chooses the half blocks. With `today`, on
  // the virtual clock of that day; else on the real one.
  RecordedTerminal(const std::string& term, const fs::path& dir,
                   const std::optional<std::string>& graphics = std::nullopt,
                   const char* today = "06/01/1990") {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      if (graphics) {
        unsetenv("KIRVO_SIXEL");
        setenv("KIRVO_GRAPHICS", graphics->c_str(), 1);
      } else {
        setenv("KIRVO_SIXEL", "0", 1);
      }
      setenv("KIRVO_DATA", KIRVO_SOURCE_DIR "/data", 1);
      if (today)
        execl(kKirvoBinary.c_str(), "kirvo", "/S", "--today", today, nullptr);
      else
        execl(kKirvoBinary.c_str(), "kirvo", "/S", nullptr);
      _exit(127);
    }
  }
  ~RecordedTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads until `text` has come and the program has sent nothing for a quarter of a second
  // (it waits for a key then); returns the bytes read, nullopt after 20 s without it.
  std::optional<std::string> readUntilQuiet(const std::string& text = "") {
    std::string got;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    bool seen = text.empty();
    while (Clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      int r = poll(&p, 1, 250);
      if (r == 0) {
        if (seen) return got;
        continue;
      }
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      all_ += std::string(buf, static_cast<size_t>(n));
      if (!seen && all_.find(text) != std::string::npos) seen = true;
    }
    return std::nullopt;
  }
  // Reads for up to `seconds`, until each of `texts` has come in what the terminal shows
  // (escape sequences left out; "" is the first byte); the seconds from the start of this call
  // to each, negative for one that did not come. The bytes read are kept in all().
  std::vector<double> secondsUntil(const std::vector<std::string>& texts, double seconds) {
    std::vector<double> at(texts.size(), -1);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    std::string shown;
    int state = 0;  // 0 text, 1 after Esc, 2 in a control sequence, 3 in a string
    while (Clock::now() < deadline && std::find(at.begin(), at.end(), -1.0) != at.end()) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      all_.append(buf, static_cast<size_t>(n));
      for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[i];
        if (state == 0) {
          if (c == '\x1b')
            state = 1;
          else
            shown += c;
        } else if (state == 1) {
          state = c == '[' ? 2 : (c == 'P' || c == '_' || c == ']') ? 3 : 0;
        } else if (state == 2) {
          if (c >= 0x40 && c <= 0x7e) state = 0;
        } else if (c == '\x1b' || c == '\a') {
          state = c == '\a' ? 0 : 1;
        }
      }
      for (size_t k = 0; k < texts.size(); ++k)
        if (at[k] < 0 && shown.find(texts[k]) != std::string::npos) at[k] = now;
    }
    return at;
  }
  const std::string& all() const { return all_; }
  void type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
    kill(pid_, SIGWINCH);
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string all_;
};

// One paint of a text screen as a 256-colour terminal without colour erase takes it: each row
// reached by one cursor move, each run of cells of one attribute after one colour change
// (foreground and background, "\e[38;5;Nm\e[48;5;Nm" with N of three digits), each character
// in UTF-8.
size_t onePaint(const test::Snapshot& s) {
  size_t bytes = 0;
  for (int r = 1; r <= 25; ++r) {
    bytes += 7;  // "\e[RR;1H"
    int attr = -1;
    for (int c = 1; c <= 80; ++c) {
      if (s.attribute(r, c) != attr) {
        attr = s.attribute(r, c);
        bytes += 22;
      }
      bytes += s.cells(r, c, 1).size();
    }
  }
  return bytes;
}

struct OutputBytes : testing::TestWithParam<const char*> {};

// Start-up to the main menu costs about one paint of the menu: one frame per wait, only cells
// that differ, nothing for a title left out. A line moved in a list costs two lines' cells.
TEST_P(OutputBytes, StartUpAndAListMove) {
  // The main menu of the same start, as the headless front end shows it.
  test::Scenario menu;
  menu.run("", "/S", Date{6, 1, 1990});
  const size_t paint = onePaint(menu.snap("final"));

  test::TerminalRun run(60);
  ASSERT_FALSE(run.dir().empty());
  for (const char* storm : {"GALV1900.'00", "GEORGE.'50", "HUGO.'89"})
    fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data" / "storms" / storm, run.dir() / storm);
  RecordedTerminal t(GetParam(), run.dir());
  ASSERT_TRUE(t.started());
  auto startUp = t.readUntilQuiet("SELECT OPTION");
  ASSERT_TRUE(startUp) << "no main menu";
  std::printf("%s: start-up %zu bytes, one paint of the menu %zu bytes\n", GetParam(),
              startUp->size(), paint);
  EXPECT_LE(static_cast<double>(startUp->size()), 1.2 * static_cast<double>(paint));

  // The storm file list, then one line down: two lines' cells.
  t.type("2");
  ASSERT_TRUE(t.readUntilQuiet("change storms"));
  t.type("y");
  ASSERT_TRUE(t.readUntilQuiet("GEORGE"));
  t.type("\x1b[B");
  auto move = t.readUntilQuiet();
  ASSERT_TRUE(move);
  std::printf("%s: one line down in a list %zu bytes\n", GetParam(), move->size());
  // The two lines' changed cells with their 256-colour changes, far from a whole paint.
  EXPECT_LT(move->size(), 140u);
}

// A terminal that never answers (a serial console, some multiplexers): with /S the title's
// name and version line are there at once, in every mode, and the main menu follows the
// title's three seconds without a wait for replies on top; a chosen half-block mode asks
// nothing, a chosen image mode nothing of another.
TEST(SilentTerminal, TheTitleTextAtOnceAndTheMenuAfterThreeSeconds) {
  for (const char* graphics : {"blocks", "sixel", "kitty", ""}) {
    SCOPED_TRACE(std::string("KIRVO_GRAPHICS=") + graphics);
    test::TerminalRun run(60);
    ASSERT_FALSE(run.dir().empty());
    RecordedTerminal t("xterm-256color", run.dir(), graphics, nullptr);
    ASSERT_TRUE(t.started());
    const std::vector<double> at = t.secondsUntil({"", "KIRVO", kVersionLine, "SELECT OPTION"}, 20);
    ASSERT_GE(at[0], 0) << "nothing sent";
    ASSERT_GE(at[1], 0) << "no name";
    ASSERT_GE(at[2], 0) << "no version line";
    ASSERT_GE(at[3], 0) << "no main menu";
    std::printf("%s: title %.3f s, menu %.3f s after the first byte\n", graphics, at[1] - at[0],
                at[3] - at[0]);
    // The title's wait is three seconds on the real clock: the text came at its start (within
    // a tenth of it), and no half second of waiting for replies came before or after.
    EXPECT_GE(at[3] - at[1], 2.9);
    EXPECT_LT(at[3] - at[0], 3.4);
    const std::string& bytes = t.all();
    const bool blocks = graphics == std::string("blocks");
    EXPECT_EQ(bytes.find("\x1b[c") == std::string::npos, blocks);
    if (blocks) {
      EXPECT_EQ(bytes.find("\x1b[16t"), std::string::npos);
    }
    if (graphics[0] != '\0') {
      EXPECT_EQ(bytes.find("\x1b_G"), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, OutputBytes, testing::Values("xterm-256color", "tmux-256color"),
                         [](const auto& param) {
                           std::string n = param.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace kirvo
