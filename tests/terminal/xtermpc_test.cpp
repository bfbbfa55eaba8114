// The built program in a stock xterm under a virtual X server, as a newcomer meets it: the text
// screens in the PC's own colours (a 256-colour xterm), and Alt+1 opening the help with xterm's
// default keyboard settings, which are the user's again once the program has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/palette.h"
#include "support/tempdir.h"
#include "terminal/testrun.h"
#include "terminal/xserver.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::shellQuote;

const std::string kKirvo = KIRVO_BINARY_DIR "/kirvo";
// The xterm's own background, a colour no PC colour is near: what is not it is the program's.
const Rgb kFrame{0x12, 0x34, 0x56};
// The 256-colour cube holds each PC colour within 10 of each component.
constexpr int kTolerance = 12;

bool near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
         std::abs(a.b - b.b) <= kTolerance;
}

// A pixel of a glyph's smoothed edge, a blend of `fg` and `bg` within the tolerance: how far
// it lies from `fg` towards `bg` (0 to 1); negative for another colour.
double blend(Rgb p, Rgb fg, Rgb bg) {
  const double dr = bg.r - fg.r, dg = bg.g - fg.g, db = bg.b - fg.b;
  const double len = dr * dr + dg * dg + db * db;
  if (len == 0) return near(p, fg) ? 0 : -1;
  double t = ((p.r - fg.r) * dr + (p.g - fg.g) * dg + (p.b - fg.b) * db) / len;
  t = std::clamp(t, 0.0, 1.0);
  const bool on = std::abs(p.r - (fg.r + t * dr)) <= kTolerance &&
                  std::abs(p.g - (fg.g + t * dg)) <= kTolerance &&
                  std::abs(p.b - (fg.b + t * db)) <= kTolerance;
  return on ? t : -1;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool eventually(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return done();
}

// A screen of the headless front end: its characters (UTF-8 lines) and attribute bytes.
struct HeadlessScreen {
  std::vector<std::u32string> text;
  std::vector<std::vector<int>> attr;
};

class XtermPc : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xterm", "Xvfb", "xwd", "xdotool"})
      ASSERT_TRUE(test::onPath(tool)) << tool << " is missing: scripts/deps.sh installs it";
    ASSERT_TRUE(fs::exists(kKirvo)) << kKirvo;
    run_.emplace(90);
    dir_ = run_->dir();
    ASSERT_FALSE(dir_.empty());
    fs::create_directories(dir_ / "run");
    fs::create_directories(dir_ / "headless");
    x_.emplace();
    if (x_->display().empty()) GTEST_SKIP() << "the virtual X server did not start";
  }
  void TearDown() override {
    xterm_.reset();
    x_.reset();
    if (run_)
      for (const test::RunProcess& p : run_->end())
        ADD_FAILURE() << "still running: " << p.pid << " " << p.command;
    run_.reset();
  }

  // The headless front end's screen after `keys`, snapshot `name`.
  HeadlessScreen headless(const std::string& keys, const std::string& name) {
    fs::path h = dir_ / "headless";
    std::ofstream(h / "keys") << keys << " SNAP " << name << "\n";
    int st = std::system(("cd " + shellQuote(h.string()) +
                          " && KIRVO_DATA=" KIRVO_SOURCE_DIR "/data " + shellQuote(kKirvo) +
                          " /S --frontend=headless --keys keys --snap-dir . --today 01/01/1990")
                             .c_str());
    EXPECT_EQ(st, 0);
    HeadlessScreen s;
    for (const std::string& l : lines(readFile(h / (name + ".txt"))))
      s.text.push_back(decodeUtf8(l));
    for (const std::string& l : lines(readFile(h / (name + ".attr")))) {
      std::vector<int> row;
      for (size_t c = 0; c + 1 < l.size(); c += 2)
        row.push_back(std::stoi(l.substr(c, 2), nullptr, 16));
      s.attr.push_back(row);
    }
    EXPECT_EQ(s.text.size(), 25u) << name;
    EXPECT_EQ(s.attr.size(), 25u) << name;
    return s;
  }

  // Starts xterm running `script` (sh, in the run directory, "$0" the program) with `args`.
  void startXterm(const std::vector<std::string>& args, const std::string& script) {
    std::vector<std::string> argv = {"xterm", "-geometry", "80x25+0+0", "-bg", "rgb:12/34/56"};
    argv.insert(argv.end(), args.begin(), args.end());
    startTerminal(argv, script);
  }
  // The same in mlterm, without its scrollbar; its glyphs have smoothed edges.
  void startMlterm(const std::string& script) {
    smooth_ = true;
    startTerminal({"mlterm", "--geometry=80x25+0+0", "--bg=#123456", "--sb=false"}, script);
  }
  // `terminal` is the command up to its -e.
  void startTerminal(std::vector<std::string> argv, const std::string& script) {
    for (const std::string& a :
         {std::string("-e"), std::string("sh"), std::string("-c"),
          "cd " + shellQuote((dir_ / "run").string()) + " && echo $$ >shell.pid && " + script,
          kKirvo})
      argv.push_back(a);
    xterm_.emplace(argv, std::vector<std::string>{"DISPLAY=" + x_->display(),
                                                  "KIRVO_DATA=" KIRVO_SOURCE_DIR "/data",
                                                  "KIRVO_SIXEL=0", "LC_ALL=C.UTF-8"});
    ASSERT_TRUE(xterm_->started());
  }

  // Keys typed into the xterm as a user would (XTEST, the xterm focused).
  void type(const std::string& keys) {
    std::string command =
        "DISPLAY=" + x_->display() +
        " xdotool search --sync --class xterm windowfocus --sync key --delay 50 " + keys +
        " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << keys;
  }

  // How far the xterm's screen is from `want`: cells with a pixel in neither the foreground
  // nor the background PC colour of their attribute, and cells with a character whose
  // foreground does not show. -1 while the screen is not yet 80 x 25 cells.
  int cellsOff(const HeadlessScreen& want, std::string* why = nullptr) {
    if (want.attr.size() != 25 || want.text.size() != 25) return -1;
    for (size_t r = 0; r < 25; ++r)
      if (want.attr[r].size() != 80 || want.text[r].size() != 80) return -1;
    auto img = x_->shot((dir_ / "shot.xwd").string());
    if (!img) return -1;
    int left = img->width, top = img->height, right = -1, bottom = -1;
    int fl = img->width, ft = img->height;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (test::pixelAt(*img, x, y) == kFrame) {
          fl = std::min(fl, x);
          ft = std::min(ft, y);
        }
    if (fl >= img->width) return -1;
    // The text area: inside the frame, what is not the frame's colour.
    for (int y = ft; y < img->height; ++y)
      for (int x = fl; x < img->width; ++x) {
        if (test::pixelAt(*img, x, y) == kFrame) continue;
        if (x > fl && y > ft && test::pixelAt(*img, fl, y) == kFrame &&
            test::pixelAt(*img, x, ft) == kFrame) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
      }
    const int w = right - left + 1, h = bottom - top + 1;
    if (w <= 0 || w % 80 != 0 || h % 25 != 0) {
      if (why)
        *why += "the text area is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels at " + std::to_string(left) + ", " + std::to_string(top);
      return -1;
    }
    const int cw = w / 80, ch = h / 25;
    int off = 0;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        const int a = want.attr[static_cast<size_t>(r)][static_cast<size_t>(c)];
        const Rgb fg = textColorRgb(a & 15), bg = textColorRgb((a >> 4) & 7);
        int fgPixels = 0, strange = 0;
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) {
            Rgb p = test::pixelAt(*img, left + c * cw + x, top + r * ch + y);
            if (near(p, bg)) continue;
            const double t = smooth_ ? blend(p, fg, bg) : -1;
            if (near(p, fg) || (t >= 0 && t < 0.5))
              ++fgPixels;
            else if (t < 0)
              ++strange;
          }
        char32_t glyph = want.text[static_cast<size_t>(r)][static_cast<size_t>(c)];
        bool unseen = glyph != U' ' && glyph != 0xA0 && !(a & 128) && fg != bg && fgPixels == 0;
        if (strange || unseen) {
          if (why && off < 3)
            *why += "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                    (strange ? ": other colours; " : ": the character does not show; ");
          ++off;
        }
      }
    return off;
  }

  // Waits for the xterm to show `want`; false with what is off in `why`.
  bool shows(const HeadlessScreen& want, std::string& why) {
    bool ok = eventually([&] { return cellsOff(want) == 0; }, 20);
    if (!ok) {
      why.clear();
      why = "cells off: " + std::to_string(cellsOff(want, &why)) + " " + why;
    }
    return ok;
  }

  std::optional<test::TerminalRun> run_;
  fs::path dir_;
  std::optional<test::VirtualX> x_;
  std::optional<test::XChild> xterm_;
  bool smooth_ = false;  // glyph edges blend the foreground into the background
};

TEST_F(XtermPc, TextScreensInThePcColours) {
  // A few storms, so the storm file list has lines.
  for (const char* storm : {"GALV1900.'00", "GEORGE.'50", "HUGO.'89"})
    for (const char* d : {"run", "headless"})
      fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm, dir_ / d / storm);
  struct {
    const char* what;
    const char* keys;  // typed ahead (--keys) in the xterm, a script headless
  } screens[] = {
      {"main menu", ""},
      {"storm file list", "\"2\" \"Y\""},
      {"configuration menu", "\"0\""},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.what);
    HeadlessScreen want = headless(screen.keys, "screen");
    std::ofstream(dir_ / "run" / "keys") << screen.keys << "\n";
    // Stock: TERM=xterm, which names 8 colours; xterm itself has 256.
    startXterm({}, "exec \"$0\" /S --keys keys --today 01/01/1990");
    std::string why;
    EXPECT_TRUE(shows(want, why)) << why;
    xterm_.reset();
  }
}

// mlterm names itself TERM=mlterm, of 8 colours, and shows 256: the same screens in the PC's
// colours, the white hot keys on the grey panels among them.
TEST_F(XtermPc, TheMainMenuInMltermInThePcColours) {
  ASSERT_TRUE(test::onPath("mlterm")) << "mlterm is missing: scripts/deps.sh installs it";
  for (const char* storm : {"GALV1900.'00", "GEORGE.'50", "HUGO.'89"})
    for (const char* d : {"run", "headless"})
      fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm, dir_ / d / storm);
  for (const char* keys : {"", "\"2\" \"Y\""}) {
    SCOPED_TRACE(keys);
    HeadlessScreen want = headless(keys, "screen");
    std::ofstream(dir_ / "run" / "keys") << keys << "\n";
    startMlterm("exec \"$0\" /S --keys keys --today 01/01/1990");
    std::string why;
    EXPECT_TRUE(shows(want, why)) << why;
    xterm_.reset();
  }
}

// The terminal's Alt key setting after the run: what Alt+1 typed into the shell gives.
TEST_F(XtermPc, AltOneOpensTheHelpAndTheAltKeysAreTheUsersAgain) {
  HeadlessScreen menu = headless("", "menu");
  // At the main menu first: an F1 at the start would be taken by the title screen.
  HeadlessScreen help = headless("SNAP first F1", "help");
  // Every way out: the menu's own, Ctrl-C, a signal to end it, a crash (its core left out).
  struct {
    const char* how;
    bool keys;
    const char* status;
  } ends[] = {
      {"Escape 5", true, "0\n"},
      {"ctrl+c", true, "130\n"},
      {"TERM", false, "143\n"},
      {"QUIT", false, "131\n"},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    fs::remove(dir_ / "run" / "after");
    // Stock keyboard settings: Alt+digit comes as an 8-bit character unless asked otherwise.
    startXterm({"-xrm", "XTerm*metaSendsEscape: false"},
               "ulimit -c 0; trap true INT; \"$0\" /S --today 01/01/1990; echo $? >status; "
               "stty raw -echo; dd bs=1 count=2 of=after 2>/dev/null; exec sleep 60");
    std::string why;
    ASSERT_TRUE(shows(menu, why)) << "main menu, " << why;
    type("alt+1");
    ASSERT_TRUE(shows(help, why)) << "help, " << why;
    if (end.keys) {
      type(end.how);
    } else {
      // The shell's child is the program.
      std::string shell = readFile(dir_ / "run" / "shell.pid");
      shell = shell.substr(0, shell.find('\n'));
      std::string child = readFile("/proc/" + shell + "/task/" + shell + "/children");
      ASSERT_FALSE(child.empty());
      EXPECT_EQ(std::system(("kill -" + std::string(end.how) + " " + child).c_str()), 0);
    }
    // The shell creates the file before it writes the number: a whole line counts.
    ASSERT_TRUE(eventually(
        [&] {
          const std::string status = readFile(dir_ / "run" / "status");
          return !status.empty() && status.back() == '\n';
        },
        10));
    EXPECT_EQ(readFile(dir_ / "run" / "status"), end.status);
    fs::remove(dir_ / "run" / "status");
    // The program has ended: Alt+1 is the 8-bit character again, U+00B1 in UTF-8.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    type("alt+1");
    ASSERT_TRUE(eventually([&] { return readFile(dir_ / "run" / "after").size() == 2; }, 10));
    EXPECT_EQ(readFile(dir_ / "run" / "after"), "\xC2\xB1");
    xterm_.reset();
  }
}

}  // namespace
}  // namespace kirvo
