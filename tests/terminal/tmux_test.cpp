// The built program in a real terminal: tmux runs it in a detached pane, and the pane's
// contents are compared with the headless front end's snapshot of the same screen.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/settings.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "platform/render.h"
#include "platform/terminal/halfblocks.h"
#include "platform/terminal/pccolors.h"
#include "platform/terminal/terminal.h"
#include "shell/startup.h"
#include "terminal/sixeldecode.h"
#include "terminal/testrun.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::shellQuote;

const std::string kKirvo = KIRVO_BINARY_DIR "/kirvo";
// Longer than any of these tests takes, even under the sanitizers; shorter than ctest's timeout,
// so that a test that hangs still ends its processes.
constexpr double kTestSeconds = 90;

// Runs a shell command; its standard output, and its exit status in `status`.
std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

bool eventually(const std::function<bool()>& done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A colour as tmux reports it and the blink bit, per cell.
struct Shown {
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool operator==(const Shown&) const = default;
};

// A direct colour as parseColours gives it, above any colour number.
constexpr int kDirect = 1 << 24;

// The cells of `capture-pane -e` lines: SGR sequences give each character its colours.
std::vector<std::vector<Shown>> parseColours(const std::vector<std::string>& lines) {
  std::vector<std::vector<Shown>> rows;
  Shown cur;
  for (const std::string& line : lines) {
    std::vector<Shown> row;
    std::u32string text = decodeUtf8(line);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != 27) {
        row.push_back(cur);
        continue;
      }
      size_t end = text.find(U'm', i);
      if (i + 1 >= text.size() || text[i + 1] != '[' || end == std::u32string::npos) break;
      std::vector<int> params;
      std::string num;
      for (size_t k = i + 2; k <= end; ++k) {
        if (text[k] == ';' || text[k] == ':' || text[k] == 'm') {
          params.push_back(num.empty() ? 0 : std::stoi(num));
          num.clear();
        } else {
          num += static_cast<char>(text[k]);
        }
      }
      for (size_t k = 0; k < params.size(); ++k) {
        int p = params[k];
        if (p == 0)
          cur = Shown{};
        else if (p == 5)
          cur.blink = true;
        else if (p == 25)
          cur.blink = false;
        else if (p >= 30 && p <= 37)
          cur.fg = p - 30;
        else if (p >= 90 && p <= 97)
          cur.fg = p - 90 + 8;
        else if (p == 39)
          cur.fg = -1;
        else if (p >= 40 && p <= 47)
          cur.bg = p - 40;
        else if (p >= 100 && p <= 107)
          cur.bg = p - 100 + 8;
        else if (p == 49)
          cur.bg = -1;
        else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
          (p == 38 ? cur.fg : cur.bg) = params[k + 2];
          k += 2;
        } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
          // Direct colour: kDirect with the 24-bit value.
          (p == 38 ? cur.fg : cur.bg) =
              kDirect | params[k + 2] << 16 | params[k + 3] << 8 | params[k + 4];
          k += 4;
        }
      }
      i = end;
    }
    rows.push_back(row);
  }
  return rows;
}

// The SGR parameters of `capture-pane -e` lines that choose one of the terminal's own first 16
// colours (30-37, 40-47, 90-97, 100-107), which seldom look like the PC's.
int basicColourCodes(const std::vector<std::string>& lines) {
  int found = 0;
  for (const std::string& line : lines)
    for (size_t at = line.find("\x1b["); at != std::string::npos; at = line.find("\x1b[", at + 1)) {
      const size_t end = line.find('m', at);
      if (end == std::string::npos) break;
      std::vector<int> params;
      std::string num;
      for (size_t k = at + 2; k <= end; ++k) {
        if (line[k] == ';' || line[k] == ':' || line[k] == 'm') {
          params.push_back(num.empty() ? 0 : std::atoi(num.c_str()));
          num.clear();
        } else {
          num += line[k];
        }
      }
      for (size_t k = 0; k < params.size(); ++k) {
        const int p = params[k];
        if ((p == 38 || p == 48) && k + 1 < params.size())
          k += params[k + 1] == 5 ? 2 : params[k + 1] == 2 ? 4 : 0;
        else if ((p >= 30 && p <= 37) || (p >= 40 && p <= 47) || (p >= 90 && p <= 97) ||
                 (p >= 100 && p <= 107))
          ++found;
      }
    }
  return found;
}

// A colour as parseColours gives it shows `want` within 10 of each channel.
bool showsNear(int shown, Rgb want) {
  Rgb got;
  if (shown & kDirect)
    got = {static_cast<uint8_t>(shown >> 16), static_cast<uint8_t>(shown >> 8),
           static_cast<uint8_t>(shown)};
  else if (shown >= 16 && shown < 256)
    got = xterm256Rgb(shown);
  else
    return false;
  return std::abs(got.r - want.r) <= 10 && std::abs(got.g - want.g) <= 10 &&
         std::abs(got.b - want.b) <= 10;
}

// A PC colour as a 256-colour terminal shows it: the nearest of the cube and the grey ramp.
int shownPcColour(int pc) {
  return nearestCube256(textColorRgb(pc));
}

// The program in this process on `fe`, its files in `dir`, until the keys end.
void runInProcess(HeadlessFrontEnd& fe, const fs::path& dir, Date today) {
  VirtualClock clock(today);
  Machine m(fe, clock, DosFiles(dir));
  try {
    runKirvo(m, "");
  } catch (const ScriptEnded&) {
  }
}

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    // This process is the program in the pane.
    if (std::getenv("KIRVO_PANE_KEYS") || std::getenv("KIRVO_PANE_DRAW")) return;
    int st = 0;
    run("command -v tmux >/dev/null 2>&1", &st);
    if (st != 0) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(kKirvo)) << kKirvo;
    run_.emplace(kTestSeconds);
    dir_ = run_->dir();
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    fs::create_directories(dir_ / "run");
    tmux_ = "LC_ALL=C.UTF-8 " + run_->tmux() + "-u -f /dev/null ";
  }
  void TearDown() override {
    if (!run_) return;
    for (const test::RunProcess& p : run_->end())
      ADD_FAILURE() << "still running: " << p.pid << " " << p.command;
    EXPECT_FALSE(fs::exists(dir_)) << dir_;
    run_.reset();
  }

  // Starts kirvo in a pane of cols x rows. The shell around it reports how it ended and the
  // terminal modes it left ("ended STATUS" and stty's settings), then stays for the capture.
  void start(int cols, int rows,
             std::string script =
                 "ulimit -c 0; trap true INT; \"$0\" --today 01/01/1990; s=$?; "
                 "echo \"ended $s $(stty -a | tr -s ' ;\\n' '   ')\"; "
                 "exec sleep 600",
             const std::string& program = kKirvo) {
    std::string command = "cd " + shellQuote((dir_ / "run").string()) +
                          " && exec env TERM=tmux-256color LC_ALL=C.UTF-8 sh -c " +
                          shellQuote(script) + " " + shellQuote(program);
    // A server whose last session was just killed may still be going away: the new session
    // then fails ("server exited unexpectedly"), and a later try starts a server of its own.
    int st = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      run(tmux_ + "new-session -d -s k -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
              " " + shellQuote(command),
          &st);
      if (st == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(st, 0);
  }
  std::string capture(const std::string& flags = "") {
    return run(tmux_ + "capture-pane -p -J -N " + flags + " -t k");
  }
  // The shell around the program.
  std::string panePid() {
    std::string pid = run(tmux_ + "display-message -p -t k '#{pane_pid}'");
    return pid.substr(0, pid.find('\n'));
  }
  void send(const std::string& keys) { run(tmux_ + "send-keys -t k " + keys); }
  bool waitForText(const std::string& text, double seconds = 10) {
    return eventually([&] { return capture().find(text) != std::string::npos; }, seconds);
  }
  // Runs the headless front end with no keys; its final screen is then in headless/final.*.
  void runHeadless() {
    fs::path h = dir_ / "headless";
    fs::create_directories(h);
    std::ofstream(h / "keys.txt").put('\n');
    int st = 0;
    run("cd " + shellQuote(h.string()) + " && " + shellQuote(kKirvo) +
            " --frontend=headless --keys keys.txt --snap-dir . --today 01/01/1990",
        &st);
    EXPECT_EQ(st, 0);
  }
  std::vector<std::string> headlessScreen(const std::string& ext,
                                          const std::string& name = "final") {
    std::ifstream in(dir_ / "headless" / (name + "." + ext), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return splitLines(ss.str());
  }
  // The headless directory and the pane's, made afresh, both with defaults from `settings` and
  // the storms; the pane's keys in run/keys. Returns the headless one.
  fs::path prepareBoth(const Settings& settings, std::span<const char* const> storms,
                       const std::string& keys) {
    fs::path h = dir_ / "headless";
    for (const fs::path& d : {h, dir_ / "run"}) {
      fs::remove_all(d);
      fs::create_directories(d);
      std::ofstream(d / kDefaultsFileName) << settingsFileText(settings);
      for (const char* storm : storms)
        fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm, d / storm);
    }
    std::ofstream(dir_ / "run/keys") << keys;
    return h;
  }
  // Both the pane's directory and the headless one get defaults with `adapter`; the headless
  // front end then writes the title (title.png) and the main menu (menu.txt).
  std::optional<RgbImage> headlessTitle(const char* adapter) {
    Settings settings;
    restoreDefaultSettings(settings);
    settings.adapterType = adapter;
    fs::path h = dir_ / "headless";
    fs::remove_all(h);
    fs::remove_all(dir_ / "run");
    fs::create_directories(h);
    fs::create_directories(dir_ / "run");
    std::ofstream(h / kDefaultsFileName) << settingsFileText(settings);
    std::ofstream(dir_ / "run" / kDefaultsFileName) << settingsFileText(settings);
    // The text the title wrote through its text grid, as it was at the snapshot.
    struct Recorder : HeadlessFrontEnd {
      using HeadlessFrontEnd::HeadlessFrontEnd;
      void beforeTimedWait(Display& d) override {
        if (!taken) {
          taken = true;
          text = d.graphics.textCells();
          grid = d.graphics.geometry();
          palette = d.graphics.palette();
        }
        HeadlessFrontEnd::beforeTimedWait(d);
      }
      bool taken = false;
      std::vector<GraphicsText> text;
      ModeGeometry grid{};
      Palette16 palette{};
    };
    Recorder fe(parseKeyScript("WAITSNAP title SNAP menu").tokens, h);
    runInProcess(fe, h, Date{1, 1, 1990});
    titleText = halfBlockText(fe.text, fe.grid.rows, fe.grid.cols, halfBlockLayout(80, 25), 80);
    titlePixelsOfText = textPixels(fe.text, fe.grid);
    titlePalette = fe.palette;
    return readPng(h / "title.png");
  }
  std::vector<OverlayChar> titleText;  // of the last headlessTitle, on an 80 x 25 terminal
  std::vector<bool> titlePixelsOfText;
  Palette16 titlePalette{};
  // The pane shows `expected` (25 lines of 80 characters) with its top-left cell at row `top`,
  // column `left` (0-based), blanks around it.
  void expectScreenAt(size_t top, size_t left, const std::vector<std::string>& expected) {
    std::vector<std::string> shown = splitLines(capture());
    ASSERT_EQ(expected.size(), 25u);
    ASSERT_GE(shown.size(), top + 25);
    for (size_t r = 0; r < shown.size(); ++r) {
      std::u32string got = decodeUtf8(shown[r]);
      got.resize(std::max(got.size(), left + 80), U' ');
      bool inside = r >= top && r < top + 25;
      std::u32string want = inside ? decodeUtf8(expected[r - top]) : U"";
      want.insert(0, left, U' ');
      want.resize(got.size(), U' ');
      ASSERT_EQ(got.size(), want.size());
      for (size_t c = 0; c < got.size(); ++c)
        EXPECT_EQ(static_cast<uint32_t>(got[c]), static_cast<uint32_t>(want[c]))
            << "row " << r + 1 << " column " << c + 1 << ": " << shown[r];
    }
  }
  // "ended STATUS ..." once the program ended, else empty.
  std::string endLine() {
    std::string text = capture();
    size_t at = text.find("ended ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  }
  void expectTerminalRestored(const std::string& ended) {
    for (const char* mode : {" icanon ", " echo ", " ixon ", " isig ", " icrnl ", " quit = ^\\ "})
      EXPECT_NE(ended.find(mode), std::string::npos) << mode << " in " << ended;
    EXPECT_EQ(run(tmux_ + "display-message -p -t k '#{alternate_on} #{cursor_flag}'"), "0 1\n");
  }

  std::optional<test::TerminalRun> run_;
  fs::path dir_;
  std::string tmux_;
};

TEST_F(TerminalInTmux, MainMenuMatchesHeadlessAndFiveEnds) {
  start(80, 25);
  ASSERT_TRUE(waitForText("* M a i n   M e n u *")) << capture();
  // The menu is drawn in one go, but wait until the last row is there too.
  ASSERT_TRUE(waitForText("<F1> HELP")) << capture();

  runHeadless();
  std::vector<std::string> expected = headlessScreen("txt");
  expectScreenAt(0, 0, expected);

  std::vector<std::string> attrs = headlessScreen("attr");
  std::vector<std::vector<Shown>> colours = parseColours(splitLines(capture("-e")));
  ASSERT_EQ(attrs.size(), 25u);
  ASSERT_GE(colours.size(), 25u);
  int wrong = 0;
  for (size_t r = 0; r < 25; ++r) {
    ASSERT_EQ(colours[r].size(), 80u) << "row " << r + 1;
    for (size_t c = 0; c < 80; ++c) {
      int a = std::stoi(attrs[r].substr(2 * c, 2), nullptr, 16);
      Shown want{shownPcColour(a & 15), shownPcColour((a >> 4) & 7), (a & 128) != 0};
      if (!(colours[r][c] == want) && ++wrong < 5)
        ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": attribute "
                      << attrs[r].substr(2 * c, 2) << " shown as " << colours[r][c].fg << "/"
                      << colours[r][c].bg << " blink " << colours[r][c].blink;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Hidden cursor on the menu.
  EXPECT_EQ(run(tmux_ + "display-message -p -t k '#{cursor_flag}'"), "0\n");

  send("5");
  ASSERT_TRUE(eventually([&] { return !endLine().empty(); })) << capture();
  std::string ended = endLine();
  EXPECT_EQ(ended.rfind("ended 0 ", 0), 0u) << ended;
  EXPECT_TRUE(fs::exists(dir_ / "run" / "kirvo6.DFT"));
  expectTerminalRestored(ended);
}

TEST_F(TerminalInTmux, SignalsEndAndRestoreTheTerminal) {
  struct {
    const char* how;  // tmux keys, or a signal sent to the program
    bool keys;
    const char* status;
  } cases[] = {{"C-c", true, "130"},
               {"TERM", false, "143"},
               {"HUP", false, "129"},
               // A crash: the terminal is put back, and the program still dies of it.
               {"QUIT", false, "131"},
               {"ABRT", false, "134"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    start(80, 25);
    ASSERT_TRUE(waitForText("* M a i n   M e n u *")) << capture();
    if (c.keys)
      send(c.how);
    else
      run("kill -" + std::string(c.how) + " $(pgrep -P " + panePid() + ")");
    ASSERT_TRUE(eventually([&] { return !endLine().empty(); })) << capture();
    std::string ended = endLine();
    EXPECT_EQ(ended.rfind("ended " + std::string(c.status) + " ", 0), 0u) << ended;
    expectTerminalRestored(ended);
    run(tmux_ + "kill-session -t k");
  }
}

// The window closes under the program; the shell around it keeps the SIGHUP to itself, so the
// program has to notice that its terminal is gone.
TEST_F(TerminalInTmux, ClosedTerminalEndsTheProgram) {
  start(80, 25, "trap true HUP; \"$0\" --today 01/01/1990; echo $? >../status");
  ASSERT_TRUE(waitForText("* M a i n   M e n u *")) << capture();
  std::string shell = panePid();
  run(tmux_ + "kill-session -t k");
  std::string status;
  bool ended = eventually([&] {
    std::ifstream in(dir_ / "status");
    return static_cast<bool>(std::getline(in, status));
  });
  // Left running, it would outlive the test.
  if (!ended) run("kill $(pgrep -P " + shell + ") 2>/dev/null");
  EXPECT_TRUE(ended);
  EXPECT_EQ(status, "129");
}

TEST_F(TerminalInTmux, SmallTerminalShowsNoticeUntilEnlarged) {
  start(70, 20);
  ASSERT_TRUE(waitForText("this one is 70 x 20.")) << capture();
  EXPECT_NE(capture().find("KIRVO needs a terminal of at least 80 x 25;"), std::string::npos);
  EXPECT_EQ(capture().find("M a i n"), std::string::npos);

  runHeadless();
  std::vector<std::string> expected = headlessScreen("txt");
  run(tmux_ + "resize-window -t k -x 80 -y 25");
  ASSERT_TRUE(waitForText("<F1> HELP")) << capture();
  expectScreenAt(0, 0, expected);

  // A larger terminal shows the screen in its middle.
  run(tmux_ + "resize-window -t k -x 101 -y 30");
  ASSERT_TRUE(eventually([&] { return splitLines(capture()).size() == 30; })) << capture();
  ASSERT_TRUE(eventually([&] {
    return splitLines(capture())[25].find("<F1> HELP") != std::string::npos;
  })) << capture();
  expectScreenAt(2, 10, expected);

  // A key typed under the notice is kept until the screen is back.
  run(tmux_ + "resize-window -t k -x 79 -y 25");
  ASSERT_TRUE(waitForText("this one is 79 x 25.")) << capture();
  send("5");
  EXPECT_TRUE(endLine().empty());
  EXPECT_TRUE(waitForText("this one is 79 x 25.")) << capture();
  run(tmux_ + "resize-window -t k -x 80 -y 25");
  ASSERT_TRUE(eventually([&] { return !endLine().empty(); })) << capture();
  EXPECT_EQ(endLine().rfind("ended 0 ", 0), 0u) << endLine();
}

// The title in half blocks, as the headless front end's picture of it maps onto 80 x 25 cells
// of a 256-colour terminal (tmux answers that it has no sixel), then the main menu whole. The
// title stays for its three seconds on the real clock.
TEST_F(TerminalInTmux, TitleInHalfBlocksThenMainMenuWhole) {
  for (const char* adapter : {"CGA", "EGA", "VGA"}) {
    SCOPED_TRACE(adapter);
    auto title = headlessTitle(adapter);
    ASSERT_TRUE(title);
    const bool cga = adapter == std::string("CGA");
    // The version line can be read.
    std::string version;
    for (const OverlayChar& o : titleText) version += static_cast<char>(o.ch);
    EXPECT_NE(version.find("Vers"), std::string::npos) << version;
    // The title's corner is its background.
    Rgb background{title->rgb[0], title->rgb[1], title->rgb[2]};
    HalfBlockLayout l = halfBlockLayout(80, 25);
    std::vector<HalfCell> cells =
        halfBlockCells(*title, background, l.cols, l.rows, titlePixelsOfText);

    start(80, 25, "\"$0\"; exec sleep 600");
    auto titleShown = [&](bool report) {
      std::vector<std::string> text = splitLines(capture());
      std::vector<std::vector<Shown>> colours = parseColours(splitLines(capture("-e")));
      if (text.size() < 25 || colours.size() < 25) return false;
      int wrong = 0;
      for (int r = 0; r < 25; ++r) {
        std::u32string got = decodeUtf8(text[static_cast<size_t>(r)]);
        got.resize(80, U' ');
        for (int c = 0; c < 80; ++c) {
          char32_t glyph = U' ';
          int fg = -1, bg = -1;
          auto written = std::find_if(titleText.begin(), titleText.end(),
                                      [&](const OverlayChar& o) { return o.y == r && o.x == c; });
          if (written != titleText.end()) {
            // The title's text lines are written as text over the picture.
            glyph = cp437ToCodePoint(written->ch);
            fg = nearestTerminalColor(titlePalette[static_cast<size_t>(written->colour)], 256);
            bg = nearestTerminalColor(titlePalette[0], 256);
          } else if (c >= l.left && c < l.left + l.cols) {
            const HalfCell& cell = cells[static_cast<size_t>(r * l.cols + c - l.left)];
            fg = nearestTerminalColor(cell.top, 256);
            bg = nearestTerminalColor(cell.bottom, 256);
            if (fg != bg) glyph = kUpperHalf;
          }
          const std::vector<Shown>& row = colours[static_cast<size_t>(r)];
          Shown s = static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : Shown{};
          bool ok = got[static_cast<size_t>(c)] == glyph && (bg < 0 || s.bg == bg) &&
                    (glyph == U' ' || s.fg == fg);
          // At CGA each cell in the PC colour it stands for, never the terminal's own 0-15.
          if (cga && written != titleText.end())
            ok = ok && showsNear(s.fg, titlePalette[static_cast<size_t>(written->colour)]) &&
                 showsNear(s.bg, titlePalette[0]);
          else if (cga && c >= l.left && c < l.left + l.cols)
            ok = ok &&
                 showsNear(s.bg, cells[static_cast<size_t>(r * l.cols + c - l.left)].bottom) &&
                 (glyph == U' ' ||
                  showsNear(s.fg, cells[static_cast<size_t>(r * l.cols + c - l.left)].top));
          if (!ok && report && ++wrong < 5)
            ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": U+" << std::hex
                          << static_cast<uint32_t>(got[static_cast<size_t>(c)]) << std::dec << " "
                          << s.fg << "/" << s.bg << " for " << fg << "/" << bg;
          if (!ok && !report) return false;
        }
      }
      return wrong == 0;
    };
    ASSERT_TRUE(waitForText("\u2580", 5)) << capture();
    // Within the title's three seconds.
    if (!eventually([&] { return titleShown(false); }, 2)) titleShown(true);
    EXPECT_EQ(basicColourCodes(splitLines(capture("-e"))), 0);

    std::vector<std::string> menu = headlessScreen("txt", "menu");
    ASSERT_TRUE(waitForText("<F1> HELP", 10)) << capture();
    expectScreenAt(0, 0, menu);
    run(tmux_ + "kill-session -t k");
  }
}

// A terminal that says it shows sixel images (KIRVO_SIXEL=1 for tmux, which does not) gets the
// title as one: `script` keeps what the program wrote, and libsixel decodes the image to the
// headless picture, scaled to 4:3. The image is erased when the main menu comes.
TEST_F(TerminalInTmux, SixelTitleDecodesToTheHeadlessPicture) {
  int st = 0;
  run("command -v script >/dev/null 2>&1", &st);
  if (st != 0) GTEST_SKIP() << "script (util-linux) is not installed";
  auto title = headlessTitle("EGA");
  ASSERT_TRUE(title);
  start(80, 25, "KIRVO_SIXEL=1 script -qfec \"$0\" ../typescript; exec sleep 600");
  ASSERT_TRUE(waitForText("<F1> HELP", 10)) << capture();
  expectScreenAt(0, 0, headlessScreen("txt", "menu"));
  std::ifstream in(dir_ / "typescript", std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t begin = out.find("\x1bP"), end = out.find("\x1b\\", begin);
  ASSERT_NE(end, std::string::npos);
  // Where ncurses left the cursor, it finds it again.
  EXPECT_EQ(out.rfind("\x1b"
                      "7",
                      begin) +
                2,
            out.rfind("\x1b[", begin));
  EXPECT_EQ(out.substr(end + 2, 2),
            "\x1b"
            "8");
  EXPECT_NE(out.find("\x1b[2J", end), std::string::npos);
  EXPECT_LT(out.find("\x1b[2J", end), out.find("M a i n", end));

  std::optional<RgbImage> image = test::decodeSixel(out.substr(begin, end + 2 - begin));
  ASSERT_TRUE(image);
  const int w = image->width, h = image->height;
  EXPECT_NEAR(w, h * 4 / 3, 1);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        int got = image->rgb[(static_cast<size_t>(y) * w + x) * 3 + k];
        int want = title->rgb[(static_cast<size_t>(y * title->height / h) * title->width +
                               static_cast<size_t>(x * title->width / w)) *
                                  3 +
                              static_cast<size_t>(k)];
        if (std::abs(got - want) > 3 && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " for " << want;
      }
  EXPECT_EQ(wrong, 0);
}

// The front end in the pane: shows "ready" and a cursor at row 10, column 20, writes each key
// it reads to `path` ("c" and the character or "x" and the scan code) and ends at "q".
void runPaneProgram(const char* path) {
  RealClock clock;
  std::unique_ptr<FrontEnd> fe = makeTerminalFrontEnd(clock, readHostConfig(std::getenv));
  Display d;
  d.text.print("ready");
  d.text.locate(10, 20);
  d.text.setCursorVisible(true);
  std::ofstream out(path);
  int n = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    fe->present(d);
    std::optional<Key> k = fe->peekKey();
    if (!k) {
      fe->waitForInput(0.05);
      continue;
    }
    fe->popKey();
    if (k->isChar('q')) break;
    out << (k->isExtended() ? "x" + std::to_string(k->scan) : "c" + std::to_string(k->ch)) << '\n'
        << std::flush;
    d.text.locate(2, 1);
    d.text.print("keys: " + std::to_string(++n));
    d.text.locate(10, 20);
  }
}

// This test runs its own program in the pane: the same test, told so by KIRVO_PANE_KEYS.
TEST_F(TerminalInTmux, KeysAndCursorReachTheProgram) {
  if (const char* path = std::getenv("KIRVO_PANE_KEYS")) return runPaneProgram(path);
  start(80, 25,
        "KIRVO_PANE_KEYS=../keys.txt \"$0\" "
        "--gtest_filter=TerminalInTmux.KeysAndCursorReachTheProgram;"
        " exec sleep 600",
        fs::read_symlink("/proc/self/exe").string());
  ASSERT_TRUE(waitForText("ready")) << capture();
  EXPECT_EQ(run(tmux_ + "display-message -p -t k '#{cursor_x} #{cursor_y} #{cursor_flag}'"),
            "19 9 1\n");

  struct {
    const char* keys;  // as send-keys takes them
    const char* read;
  } cases[] = {
      {"F1", "x59"},     {"F2", "x60"},    {"F8", "x66"},           {"F9", "x67"},
      {"F10", "x68"},    {"M-1", "x59"},   {"M-9", "x67"},          {"M-0", "x68"},
      {"Escape", "c27"}, {"Up", "x72"},    {"Down", "x80"},         {"Left", "x75"},
      {"Right", "x77"},  {"Home", "x71"},  {"End", "x79"},          {"PPage", "x73"},
      {"NPage", "x81"},  {"IC", "x82"},    {"DC", "x83"},           {"BSpace", "c8"},
      {"Tab", "c9"},     {"Enter", "c13"}, {"C-t", "c20"},          {"C-u", "c21"},
      {"C-s", "c19"},    {"C-q", "c17"},   {"-l \xC3\xA9", "c130"}, {"-l \xE2\x96\x91", "c176"},
      {"a", "c97"},
  };
  std::vector<std::string> read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    send(c.keys);
    ASSERT_TRUE(eventually(
        [&] {
          std::ifstream in(dir_ / "keys.txt");
          read.clear();
          for (std::string l; std::getline(in, l);) read.push_back(l);
          return read.size() > static_cast<size_t>(&c - cases);
        },
        5));
    EXPECT_EQ(read.back(), c.read);
  }
  std::string count = "keys: " + std::to_string(std::size(cases));
  EXPECT_TRUE(waitForText(count)) << capture();
  send("q");
  EXPECT_TRUE(eventually([&] { return capture().find("PASSED") != std::string::npos; }))
      << capture();
}

// A picture drawn point by point along a line of the 320 x 200 mode, each pass over it in
// other colours.
void drawPoint(GraphicsScreen& g, int i) {
  g.frame().set(10 + i % 300, 100, static_cast<uint8_t>(1 + (i + i / 300) % 3));
  g.frame().touch();
}

// The front end in the pane draws points on the real clock, each shown at once if it could
// be, until "s" (or half a minute), then waits for "q" as the machine does; `path` gets the
// points drawn, how long that took, whether "s" ended it and the cell's pixels.
void runPaneDrawing(const char* path) {
  RealClock clock;
  std::unique_ptr<FrontEnd> fe = makeTerminalFrontEnd(clock, readHostConfig(std::getenv));
  Display d;
  d.graphics.setMode(VideoMode::Cga320x200);
  d.mode = VideoMode::Cga320x200;
  auto start = std::chrono::steady_clock::now();
  int points = 0;
  bool stopped = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    std::optional<Key> k = fe->peekKey();
    if (k) fe->popKey();
    if ((stopped = k && k->isChar('s'))) break;
    drawPoint(d.graphics, points++);
    fe->present(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fe->present(d);
  fe->beforeKeyWait(d);
  // The cell's pixels as the pane tells them, for placing the images.
  winsize ws{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws);
  std::ofstream(path) << points << " " << seconds << " " << stopped << " "
                      << ws.ws_xpixel / std::max<int>(1, ws.ws_col) << " "
                      << ws.ws_ypixel / std::max<int>(1, ws.ws_row) << std::endl;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    std::optional<Key> k = fe->peekKey();
    if (k && k->isChar('q')) break;
    if (k) fe->popKey();
    fe->waitForInput(0.05);
  }
}

// The whole sixel images (ESC P ... ESC \) in `out`.
size_t sixelImages(const std::string& out) {
  size_t n = 0;
  for (size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 1))
    n += out.find("\x1b\\", at) != std::string::npos;
  return n;
}

// Drawing faster than the terminal is sent frames: on the real clock, at most about 15 a
// second and at least two while the drawing goes on (it goes on until the test has seen two,
// however slowly the machine and the pane's cell size let them go out, and two seconds more),
// and the last frame is there before the key wait.
TEST_F(TerminalInTmux, SixelFramesAreThrottledAndTheLastIsShown) {
  if (const char* path = std::getenv("KIRVO_PANE_DRAW")) return runPaneDrawing(path);
  int st = 0;
  run("command -v script >/dev/null 2>&1", &st);
  if (st != 0) GTEST_SKIP() << "script (util-linux) is not installed";
  start(80, 25,
        "KIRVO_SIXEL=1 KIRVO_PANE_DRAW=../drawn script -qfec "
        "\"$0 --gtest_filter=TerminalInTmux.SixelFramesAreThrottledAndTheLastIsShown\" "
        "../typescript; exec sleep 600",
        fs::read_symlink("/proc/self/exe").string());
  auto typescript = [&] {
    std::ifstream in(dir_ / "typescript", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(eventually([&] { return sixelImages(typescript()) >= 2; }, 25))
      << "two frames while drawing; the pane shows\n"
      << capture();
  // Then long enough that a throttle letting through more than 15 a second would show.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  send("s");
  int points = 0, cellWidth = 0, cellHeight = 0;
  double seconds = 0;
  bool stopped = false;
  ASSERT_TRUE(eventually([&] {
    std::ifstream in(dir_ / "drawn");
    return static_cast<bool>(in >> points >> seconds >> stopped >> cellWidth >> cellHeight);
  })) << capture();
  ASSERT_TRUE(stopped) << "the drawing ended before the test saw two frames";
  // No pixel size told: the front end takes cells of 8 x 16.
  if (cellWidth <= 0 || cellHeight <= 0) cellWidth = 8, cellHeight = 16;
  std::string out;
  // The last image goes out while the program waits for the key, possibly after it wrote
  // "drawn": read once the typescript has stopped growing and ends in a whole image.
  size_t lastSize = 0;
  auto lastGrowth = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually(
      [&] {
        out = typescript();
        auto now = std::chrono::steady_clock::now();
        if (out.size() != lastSize) lastSize = out.size(), lastGrowth = now;
        size_t last = out.rfind("\x1bP");
        return last != std::string::npos && out.find("\x1b\\", last) != std::string::npos &&
               now - lastGrowth > std::chrono::milliseconds(500);
      },
      20));
  size_t frames = 0;
  for (size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 1))
    ++frames;
  EXPECT_GE(frames, 2u);
  EXPECT_LE(static_cast<double>(frames), seconds * 15 + 2) << seconds << " seconds";

  // The frames composed where the cursor put them: the first whole, then what changed.
  std::vector<uint8_t> shown;  // RGB of the whole picture
  int w = 0, h = 0, row0 = 0, col0 = 0;
  for (size_t at = out.find("\x1b"
                            "7\x1b[");
       at != std::string::npos; at = out.find("\x1b"
                                              "7\x1b[",
                                              at + 1)) {
    int row = 0, col = 0;
    if (std::sscanf(out.c_str() + at + 4, "%d;%dH", &row, &col) != 2) continue;
    size_t begin = out.find("\x1bP", at), end = out.find("\x1b\\", begin);
    if (begin != out.find('H', at) + 1 || end == std::string::npos) continue;
    std::optional<RgbImage> image = test::decodeSixel(out.substr(begin, end + 2 - begin));
    ASSERT_TRUE(image);
    const int iw = image->width, ih = image->height;
    if (shown.empty()) {
      w = iw, h = ih, row0 = row, col0 = col;
      shown.assign(static_cast<size_t>(w) * h * 3, 0);
    }
    const int x0 = (col - col0) * cellWidth, y0 = (row - row0) * cellHeight;
    for (int y = 0; y < ih && y0 + y < h; ++y)
      for (int x = 0; x < iw && x0 + x < w; ++x)
        for (int k = 0; k < 3; ++k)
          shown[(static_cast<size_t>(y0 + y) * w + x0 + x) * 3 + k] =
              image->rgb[(static_cast<size_t>(y) * iw + x) * 3 + k];
  }
  ASSERT_FALSE(shown.empty());
  GraphicsScreen g;
  g.setMode(VideoMode::Cga320x200);
  for (int i = 0; i < points; ++i) drawPoint(g, i);
  RgbImage want = renderGraphics(g);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p =
          want.rgb.data() +
          (static_cast<size_t>(y * 200 / h) * 320 + static_cast<size_t>(x * 320 / w)) * 3;
      for (int k = 0; k < 3; ++k)
        if (std::abs(shown[(static_cast<size_t>(y) * w + x) * 3 + k] - p[k]) > 3 && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
  send("q");
  EXPECT_TRUE(eventually([&] { return capture().find("PASSED") != std::string::npos; }))
      << capture();
}

// The front end in the pane writes a long line through the 640 x 350 grid, then, at "n", a
// short one over it after clearing its row, and ends at "q"; `path` gets each stage's number
// once it is shown.
void runPaneText(const char* path) {
  RealClock clock;
  std::unique_ptr<FrontEnd> fe = makeTerminalFrontEnd(clock, readHostConfig(std::getenv));
  Display d;
  d.graphics.setMode(VideoMode::Ega640x350);
  d.mode = VideoMode::Ega640x350;
  auto waitFor = [&](char key) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      std::optional<Key> k = fe->peekKey();
      if (k) fe->popKey();
      if (k && k->isChar(key)) return;
      fe->waitForInput(0.05);
    }
  };
  std::ofstream out(path);
  d.graphics.locate(5, 1);
  d.graphics.print(std::string(60, 'X'));
  fe->beforeKeyWait(d);
  out << "1" << std::endl;
  waitFor('n');
  d.graphics.painter().fillBox(0, 56, 639, 69, 0);
  d.graphics.locate(5, 1);
  d.graphics.print("SHORT");
  fe->beforeKeyWait(d);
  out << "2" << std::endl;
  waitFor('q');
}

// Text rewritten between frames: where the long line stood beyond the short one, the picture
// shows again, though its cells there did not change (the 80 columns of the grid take 67 of
// the terminal, so the line reached past the picture it was drawn on).
TEST_F(TerminalInTmux, RewrittenGraphicsTextLeavesNothingBehind) {
  if (const char* path = std::getenv("KIRVO_PANE_TEXT")) return runPaneText(path);
  start(80, 25,
        "KIRVO_SIXEL=0 KIRVO_PANE_TEXT=../stage \"$0\" "
        "--gtest_filter=TerminalInTmux.RewrittenGraphicsTextLeavesNothingBehind; exec sleep 600",
        fs::read_symlink("/proc/self/exe").string());
  auto row5 = [&] {
    std::string r = splitLines(capture()).at(4);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  };
  ASSERT_TRUE(eventually([&] { return row5() == std::string(6, ' ') + std::string(60, 'X'); }))
      << capture();
  send("n");
  EXPECT_TRUE(eventually([&] { return row5() == std::string(6, ' ') + "SHORT"; })) << capture();
  send("q");
  EXPECT_TRUE(eventually([&] { return capture().find("PASSED") != std::string::npos; }))
      << capture();
}

// The tracking list a page at a time: the terminal redraws only the rows the text screen
// reports changed, so the second page must show its own rows, as the headless front end does.
TEST_F(TerminalInTmux, TrackingListPagesShowTheirOwnRows) {
  Settings settings;
  restoreDefaultSettings(settings);
  const char* const storms[] = {"GALV1900.'00"};
  const fs::path h = prepareBoth(settings, storms, "");
  std::ofstream(h / "keys.txt") << "\"2\" \"N\" ENTER SNAP first \" \" SNAP second\n";
  int st = 0;
  run("cd " + shellQuote(h.string()) + " && " + shellQuote(kKirvo) +
          " --frontend=headless --keys keys.txt --snap-dir . --today 01/01/1990",
      &st);
  ASSERT_EQ(st, 0);
  start(80, 25);
  ASSERT_TRUE(waitForText("* M a i n   M e n u *")) << capture();
  send("2");
  send("N");
  send("Enter");
  for (const char* page : {"first", "second"}) {
    SCOPED_TRACE(page);
    if (page == std::string("second")) send("Space");
    const std::vector<std::string> want = headlessScreen("txt", page);
    ASSERT_EQ(want.size(), 25u);
    // Read once the pane shows the page whole (or the time is up, and the rows tell why).
    auto trimmed = [](const std::string& line) {
      return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    eventually([&] {
      std::vector<std::string> shown = splitLines(capture());
      if (shown.size() < want.size()) return false;
      for (size_t r = 0; r < want.size(); ++r)
        if (trimmed(shown[r]) != trimmed(want[r])) return false;
      return true;
    });
    expectScreenAt(0, 0, want);
  }
}

// The storm map in half blocks (tmux has no sixel): its texts, written through the graphics
// screen's text grid, can be read as characters over the picture.
TEST_F(TerminalInTmux, TheStormMapsTextsCanBeRead) {
  Settings s;
  s.adapterType = "VGA";
  s.defaultMap = "GULF";
  s.autoAdvanceDelay = "0";
  s.stormSlots = {"ALLEN.'80   ", "", "", ""};
  std::ofstream(dir_ / "run" / kDefaultsFileName) << settingsFileText(s);
  fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms/ALLEN.'80", dir_ / "run/ALLEN.'80");
  std::ofstream(dir_ / "run/keys") << "\"3\" \"N\" ENTER END";
  start(80, 25, "\"$0\" --frontend=terminal --keys keys --today 01/01/1990; exec sleep 600");
  // The legend, the point box, the grid labels (30 at the right edge) and Houston.
  for (const char* text :
       {"ALLEN.'80", "08/11/80  18:00 GMT", "102.9 W", "29.76 in", "Houston, TX", "30\n", "100 "})
    EXPECT_TRUE(waitForText(text, 10)) << text << "\n" << capture();
  // Pan and zoom's banner over the first row, its key help lines one under the other.
  send("F10");
  send("F1");
  for (const char* text :
       {"===► PAN & ZOOM ACTIVATED ◄===", "<END> Full Map, <Home> Default Map",
        "<PgUP> Zoom-IN, <PgDn> Zoom-OUT", "<Arrow Keys> PAN, <Return> Done", "<F1> HELP"})
    EXPECT_TRUE(waitForText(text, 10)) << text << "\n" << capture();
  EXPECT_EQ(capture().find("08/11/80"), std::string::npos);
  run(tmux_ + "kill-session -t k");
}

// Three storms over the full map at each adapter, on terminals of 80 x 25 and 100 x 30: the
// pane shows at the end every text the headless front end's grid holds, word for word at its
// place, over a picture of half blocks only (nothing left of texts rewritten while drawing).
TEST_F(TerminalInTmux, StormMapTextAtEachAdapterAndSize) {
  const std::string drawn = "\"3\" \"N\" \"T\" DOWN DOWN \"T\" ENTER END";
  // Then pan and zoom: its banner, an outline, labels replacing each other, the help lines.
  const std::string panned = drawn + " F10 PGUP LEFT F1 RIGHT";
  for (auto [adapter, keys] :
       {std::pair{"CGA", drawn}, std::pair{"CGA", panned}, std::pair{"EGA", drawn},
        std::pair{"EGA", panned}, std::pair{"VGA", drawn}, std::pair{"VGA", panned}}) {
    // The text grid as the headless front end has it at the last key wait.
    Settings settings;
    restoreDefaultSettings(settings);
    settings.adapterType = adapter;
    // The drawing's frames come on the program's virtual clock: a frame every few points, not
    // one for every point, keeps it quick under the sanitizers.
    settings.autoAdvanceDelay = "0.001";
    const char* const storms[] = {"ALLEN.'80", "GALV1900.'00", "GILBERT.'88"};
    const fs::path h = prepareBoth(settings, storms, keys);
    struct Recorder : HeadlessFrontEnd {
      using HeadlessFrontEnd::HeadlessFrontEnd;
      void beforeKeyWait(Display& d) override {
        text = d.graphics.textCells();
        grid = d.graphics.geometry();
        palette = d.graphics.palette();
        HeadlessFrontEnd::beforeKeyWait(d);
      }
      std::vector<GraphicsText> text;
      ModeGeometry grid{};
      Palette16 palette{};
    };
    Recorder fe(parseKeyScript(keys).tokens, h);
    runInProcess(fe, h, Date{6, 1, 1990});
    ASSERT_FALSE(fe.text.empty()) << adapter;

    for (auto [cols, rows] : {std::pair{80, 25}, std::pair{100, 30}}) {
      SCOPED_TRACE(std::string(adapter) + " " + std::to_string(cols) + "x" + std::to_string(rows) +
                   " " + keys);
      start(cols, rows,
            "\"$0\" --frontend=terminal --keys keys --today 06/01/1990; exec sleep 600");
      const HalfBlockLayout l = halfBlockLayout(cols, rows);
      std::vector<std::u32string> want(static_cast<size_t>(rows));
      for (const OverlayChar& o : halfBlockText(fe.text, fe.grid.rows, fe.grid.cols, l, cols)) {
        std::u32string& line = want[static_cast<size_t>(o.y)];
        line.resize(static_cast<size_t>(cols), U'\0');
        line[static_cast<size_t>(o.x)] = cp437ToCodePoint(o.ch);
      }
      // Each cell: the text's character where it has one, else part of the picture.
      auto matches = [&](std::string* why) {
        std::vector<std::string> shown = splitLines(capture());
        if (shown.size() < static_cast<size_t>(rows)) return false;
        for (size_t y = 0; y < static_cast<size_t>(rows); ++y) {
          std::u32string got = decodeUtf8(shown[y]);
          got.resize(static_cast<size_t>(cols), U' ');
          for (size_t x = 0; x < static_cast<size_t>(cols); ++x) {
            const char32_t w = x < want[y].size() ? want[y][x] : U'\0';
            const char32_t g = got[x];
            const bool picture = g == U' ' || g == kUpperHalf || g == kLowerHalf || g == 0x2588;
            if (w ? g != w : !picture) {
              if (why) *why = "row " + std::to_string(y) + " column " + std::to_string(x);
              return false;
            }
          }
        }
        return true;
      };
      std::string why;
      EXPECT_TRUE(eventually([&] { return matches(nullptr); }, 30) || matches(&why)) << why << "\n"
                                                                                     << capture();
      // The picture and its text in the cube and grey ramp, as the text screens are; at CGA
      // (all PC colours) each cell within 10 of one of the mode's four.
      EXPECT_EQ(basicColourCodes(splitLines(capture("-e"))), 0);
      if (adapter == std::string("CGA")) {
        int far = 0;
        const std::vector<std::vector<Shown>> shown = parseColours(splitLines(capture("-e")));
        for (int y = l.top; y < l.top + l.rows && y < static_cast<int>(shown.size()); ++y)
          for (int x = l.left;
               x < l.left + l.cols && x < static_cast<int>(shown[static_cast<size_t>(y)].size());
               ++x) {
            const Shown& cell = shown[static_cast<size_t>(y)][static_cast<size_t>(x)];
            for (int colour : {cell.fg, cell.bg}) {
              bool near = false;
              for (int k = 0; k < 4; ++k)
                near = near || showsNear(colour, fe.palette[static_cast<size_t>(k)]);
              far += !near;
            }
          }
        EXPECT_EQ(far, 0);
      }
      // The words of each grid row read on the terminal row it falls on, or just below.
      for (size_t i = 0; i < fe.text.size();) {
        std::string word;
        const int row = fe.text[i].row;
        size_t k = i;
        for (; k < fe.text.size() && fe.text[k].row == row && fe.text[k].ch != ' ' &&
               (k == i || fe.text[k].col == fe.text[k - 1].col + 1);
             ++k)
          word += static_cast<char>(fe.text[k].ch);
        i = std::max(k, i + 1);
        if (word.empty()) continue;
        word = cp437ToUtf8(word);
        const int y = l.top + static_cast<int>((row - 0.5) * l.rows / fe.grid.rows);
        std::vector<std::string> shown = splitLines(capture());
        bool found = false;
        for (int yy = y; yy <= y + 2 && yy < static_cast<int>(shown.size()); ++yy)
          found = found || shown[static_cast<size_t>(yy)].find(word) != std::string::npos;
        EXPECT_TRUE(found) << "\"" << word << "\" of row " << row;
      }
      run(tmux_ + "kill-session -t k");
    }
  }
}

// The four-storm map in half blocks at three sizes: each track shows in the cells it crosses
// (the cells of the headless picture's boxes holding the storm's colour outside the legend and
// the text), whatever land it crosses, and the texts stay whole.
TEST_F(TerminalInTmux, TracksShowInTheCellsTheyCross) {
  const char* const storms[] = {"ALLEN.'80", "ANDREW.'92", "GILBERT.'88", "HUGO.'89"};
  const std::string keys = "\"3\" \"N\" DOWN \"T\" DOWN \"T\" DOWN \"T\" ENTER END";
  Settings settings;
  settings.adapterType = "VGA";
  settings.autoAdvanceDelay = "0";
  settings.stormSlots = {storms[0], "", "", ""};
  const fs::path h = prepareBoth(settings, storms, keys);
  struct Recorder : HeadlessFrontEnd {
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void beforeKeyWait(Display& d) override {
      if (d.mode != VideoMode::Text80x25) {
        picture = renderGraphics(d.graphics);
        text = d.graphics.textCells();
        grid = d.graphics.geometry();
        palette = d.graphics.palette();
      }
      HeadlessFrontEnd::beforeKeyWait(d);
    }
    RgbImage picture;
    std::vector<GraphicsText> text;
    ModeGeometry grid{};
    Palette16 palette{};
  };
  Recorder fe(parseKeyScript(keys).tokens, h);
  runInProcess(fe, h, Date{6, 1, 1990});
  ASSERT_EQ(fe.picture.width, 640);
  const RgbImage& pic = fe.picture;
  auto colourAt = [&](int x, int y) {
    const uint8_t* p = pic.rgb.data() + (static_cast<size_t>(y) * pic.width + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  // The storms' colours: the legend's swatches at the start of its rows, left of the names.
  std::vector<Rgb> colours;
  for (const GraphicsText& t : fe.text) {
    if (t.col != 3 || t.row > 6) continue;
    const Rgb c = colourAt(4, (t.row - 1) * fe.grid.cellHeight + fe.grid.cellHeight / 2);
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  ASSERT_EQ(colours.size(), std::size(storms));
  // The legend's box: the rows of its names, as far as the longest.
  const int legendBottom = 6 * fe.grid.cellHeight, legendRight = 14 * 8;
  const std::vector<bool> textMask = textPixels(fe.text, fe.grid);

  for (auto [cols, rows] : {std::pair{80, 25}, std::pair{100, 40}, std::pair{160, 50}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    start(cols, rows, "\"$0\" --frontend=terminal --keys keys --today 06/01/1990; exec sleep 600");
    const HalfBlockLayout l = halfBlockLayout(cols, rows);
    std::vector<OverlayChar> overlay = halfBlockText(fe.text, fe.grid.rows, fe.grid.cols, l, cols);
    ASSERT_TRUE(waitForText("Houston, TX", 15)) << capture();
    // The city shows before the tracks are drawn: read the pane once it has stopped changing.
    std::string before = capture("-e");
    ASSERT_TRUE(eventually(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          std::string now = capture("-e");
          return std::exchange(before, now) == now;
        },
        30));
    std::vector<std::string> text = splitLines(capture());
    std::vector<std::vector<Shown>> shown = parseColours(splitLines(capture("-e")));
    ASSERT_GE(text.size(), static_cast<size_t>(rows));
    ASSERT_GE(shown.size(), static_cast<size_t>(rows));
    std::vector<bool> written(static_cast<size_t>(cols * rows), false);
    for (const OverlayChar& o : overlay) written[static_cast<size_t>(o.y * cols + o.x)] = true;
    // Which colour each half of a cell shows, as the terminal's colour number.
    auto halves = [&](int y, int x) {
      std::u32string line = decodeUtf8(text[static_cast<size_t>(y)]);
      const char32_t g = static_cast<size_t>(x) < line.size() ? line[static_cast<size_t>(x)] : U' ';
      const std::vector<Shown>& row = shown[static_cast<size_t>(y)];
      const Shown s = static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : Shown{};
      if (g == kUpperHalf) return std::pair{s.fg, s.bg};
      if (g == kLowerHalf) return std::pair{s.bg, s.fg};
      if (g == 0x2588) return std::pair{s.fg, s.fg};
      return std::pair{s.bg, s.bg};
    };
    auto span = [](int i, int n, int size) {
      return std::pair{i * size / n, std::max((i + 1) * size / n, i * size / n + 1)};
    };
    int crossed = 0, showing = 0;
    for (int cy = 0; cy < l.rows; ++cy)
      for (int cx = 0; cx < l.cols; ++cx) {
        const int y = l.top + cy, x = l.left + cx;
        if (written[static_cast<size_t>(y * cols + x)]) continue;
        auto [top, bottom] = halves(y, x);
        for (const Rgb& c : colours) {
          bool in = false;
          auto [x0, x1] = span(cx, l.cols, pic.width);
          auto [y0, y1] = span(2 * cy, 2 * l.rows, pic.height);
          y1 = span(2 * cy + 1, 2 * l.rows, pic.height).second;
          for (int py = y0; py < y1 && !in; ++py)
            for (int px = x0; px < x1 && !in; ++px)
              in = colourAt(px, py) == c && !textMask[static_cast<size_t>(py) * 640 + px] &&
                   !(py < legendBottom && px < legendRight);
          if (!in) continue;
          ++crossed;
          const int want = nearestTerminalColor(c, 256);
          showing += top == want || bottom == want;
        }
      }
    const double share = crossed ? static_cast<double>(showing) / crossed : 0;
    std::printf("%dx%d: the tracks show in %d of the %d cells they cross (%.1f %%)\n", cols, rows,
                showing, crossed, share * 100);
    EXPECT_GE(share, 0.95);
    // The words of the point box and the city, clean.
    for (const char* word : {"08/11/80", "102.9 W", "Houston, TX", "ANDREW.'92", "HUGO.'89"})
      EXPECT_NE(capture().find(word), std::string::npos) << word << "\n" << capture();
    run(tmux_ + "kill-session -t k");
  }
}

// Without --frontend, --keys types keys ahead in the terminal when there is one, and runs the
// script headless when standard input and output are not a terminal.
TEST_F(TerminalInTmux, KeysWithoutFrontEndRunInTheTerminalWhenThereIsOne) {
  std::ofstream(dir_ / "run" / "keys.txt") << "\"2\"\n";
  start(80, 25, "\"$0\" /S --keys keys.txt --today 01/01/1990; echo \"ended $?\"; exec sleep 600");
  // The key typed ahead took the program to the storm file menu, and it waits there.
  ASSERT_TRUE(waitForText("change storms")) << capture();
  EXPECT_TRUE(endLine().empty()) << capture();

  // Not a terminal: headless, the final screen written where --snap-dir says.
  fs::path h = dir_ / "headless";
  fs::create_directories(h);
  std::ofstream(h / "keys.txt") << "\"2\"\n";
  int st = 0;
  std::string out = run("cd " + shellQuote(h.string()) + " && " + shellQuote(kKirvo) +
                            " /S --keys keys.txt --snap-dir snaps --today 01/01/1990 </dev/null",
                        &st);
  EXPECT_EQ(st, 0);
  std::ifstream in(h / "snaps" / "final.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("change storms"), std::string::npos) << ss.str();
  // Neither a terminal nor a script: what to give is said.
  out = run(shellQuote(kKirvo) + " </dev/null 2>&1", &st);
  EXPECT_EQ(st, 2);
  EXPECT_NE(out.find("not a terminal"), std::string::npos) << out;
}

// A direct-colour terminal (TERM=tmux-direct) is given the PC's values themselves; black is the
// terminal's colour 0, the only way such a terminal description names black.
TEST_F(TerminalInTmux, DirectColourTerminalShowsThePcValues) {
  int st = 0;
  run("infocmp tmux-direct >/dev/null 2>&1", &st);
  if (st != 0) GTEST_SKIP() << "no tmux-direct terminal description (ncurses-term)";
  start(80, 25, "TERM=tmux-direct \"$0\" /S --today 01/01/1990; echo \"ended $?\"; exec sleep 600");
  ASSERT_TRUE(waitForText("<F1> HELP")) << capture();
  runHeadless();
  std::vector<std::string> text = headlessScreen("txt");
  std::vector<std::string> attrs = headlessScreen("attr");
  std::vector<std::vector<Shown>> colours = parseColours(splitLines(capture("-e")));
  ASSERT_EQ(attrs.size(), 25u);
  ASSERT_GE(colours.size(), 25u);
  auto direct = [](int pc) {
    Rgb c = textColorRgb(pc);
    return pc == 0 ? 0 : kDirect | c.r << 16 | c.g << 8 | c.b;
  };
  int wrong = 0;
  for (size_t r = 0; r < 25; ++r) {
    ASSERT_EQ(colours[r].size(), 80u) << "row " << r + 1;
    std::u32string chars = decodeUtf8(text[r]);
    for (size_t c = 0; c < 80; ++c) {
      int a = std::stoi(attrs[r].substr(2 * c, 2), nullptr, 16);
      const Shown& got = colours[r][c];
      // A blank shows no foreground, so only its background counts.
      bool ok = got.bg == direct((a >> 4) & 7) && (chars[c] == U' ' || got.fg == direct(a & 15));
      if (!ok && ++wrong < 5)
        ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": attribute "
                      << attrs[r].substr(2 * c, 2) << " shown as " << std::hex << got.fg << "/"
                      << got.bg;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kirvo
