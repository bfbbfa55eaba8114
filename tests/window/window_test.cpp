// The window front end under SDL's offscreen driver: its keys, and its frames against the
// headless snapshots of the same run.
#include "platform/window/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "model/settings.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/window/keymap.h"
#include "shell/startup.h"
#include "support/glyphshape.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

void offscreen() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // The offscreen driver loads the host's EGL and GL drivers, which keep a little memory to the
  // end. Held open here, they stay mapped after SDL lets them go, so the leak checker can name
  // them and leave them out (see __lsan_default_suppressions).
  for (const char* lib : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                          "libdbus-1.so.3", "libGLX.so.0", "libGLdispatch.so.0", "libEGL.so.1"})
    dlopen(lib, RTLD_LAZY);
}

TEST(WindowKeys, SpecialKeysAsOnThePc) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    std::optional<Key> key;
  };
  for (const Case& c : {
           Case{SDLK_RETURN, 0, Key::character(13)},
           Case{SDLK_KP_ENTER, 0, Key::character(13)},
           Case{SDLK_ESCAPE, 0, Key::character(27)},
           Case{SDLK_BACKSPACE, 0, Key::character(8)},
           Case{SDLK_UP, 0, Key::extended(72)},
           Case{SDLK_DOWN, 0, Key::extended(80)},
           Case{SDLK_LEFT, 0, Key::extended(75)},
           Case{SDLK_RIGHT, 0, Key::extended(77)},
           Case{SDLK_HOME, 0, Key::extended(71)},
           Case{SDLK_END, 0, Key::extended(79)},
           Case{SDLK_PAGEUP, 0, Key::extended(73)},
           Case{SDLK_PAGEDOWN, 0, Key::extended(81)},
           Case{SDLK_INSERT, 0, Key::extended(82)},
           Case{SDLK_DELETE, 0, Key::extended(83)},
           Case{SDLK_F1, 0, Key::extended(scan::F1)},
           Case{SDLK_F9, 0, Key::extended(scan::F9)},
           Case{SDLK_F10, 0, Key::extended(scan::F10)},
           Case{SDLK_1, KMOD_LALT, Key::extended(scan::F1)},
           Case{SDLK_9, KMOD_RALT, Key::extended(scan::F9)},
           Case{SDLK_0, KMOD_LALT, Key::extended(scan::F10)},
           Case{SDLK_t, KMOD_LCTRL, Key::character(ascii::CtrlT)},
           Case{SDLK_u, KMOD_RCTRL, Key::character(ascii::CtrlU)},
           Case{SDLK_KP_8, 0, Key::extended(72)},
           Case{SDLK_KP_3, 0, Key::extended(81)},
           Case{SDLK_KP_8, KMOD_NUM, std::nullopt},  // a digit, as text
           Case{SDLK_a, 0, std::nullopt},            // arrives as text
           Case{SDLK_1, 0, std::nullopt},
           Case{SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
       })
    EXPECT_EQ(windowKey(c.sym, c.mod), c.key) << SDL_GetKeyName(c.sym);
}

TEST(WindowKeys, TextAsCodePage437) {
  EXPECT_EQ(windowText("a5 "),
            (std::vector<Key>{Key::character('a'), Key::character('5'), Key::character(' ')}));
  EXPECT_EQ(windowText("\xc3\xa9"), std::vector<Key>{Key::character(130)});  // é
  EXPECT_TRUE(windowText("\xe2\x82\xac").empty());                           // € is not there
}

// The window front end keeping the frames it showed at the title's wait and at the last key
// wait.
class RecordingWindow : public WindowFrontEnd {
 public:
  void beforeTimedWait(Display&) override {
    if (title.width == 0) title = frame();
  }
  void beforeKeyWait(Display& d) override {
    menu = frame();
    menuBlink = blinkOn();
    shown = windowPixels();
    if (d.mode != VideoMode::Text80x25) map = frame();
  }
  RgbImage title, menu, shown, map;
  bool menuBlink = true;
};

// The text screen of a headless snapshot.
TextScreen readTextSnapshot(const test::TempDir& dir, const std::string& name) {
  TextScreen s;
  std::istringstream txt(dir.read(name + ".txt")), attr(dir.read(name + ".attr"));
  std::string t, a;
  for (int r = 1; r <= TextScreen::kRows && std::getline(txt, t) && std::getline(attr, a); ++r) {
    std::u32string cps = decodeUtf8(t);
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      int ch = utf8ToCp437(cps.at(static_cast<size_t>(c - 1)));
      int at = std::stoi(a.substr(static_cast<size_t>(c - 1) * 2, 2), nullptr, 16);
      s.put(r, c, static_cast<uint8_t>(ch < 0 ? '?' : ch), static_cast<uint8_t>(at));
    }
  }
  return s;
}

TEST(WindowFrontEnd, FramesMatchTheHeadlessSnapshotsOfTheSameKeys) {
  offscreen();
  for (const char* adapter : {"VGA", "EGA", "CGA"}) {
    SCOPED_TRACE(adapter);
    Settings settings;
    restoreDefaultSettings(settings);
    settings.adapterType = adapter;

    test::TempDir headlessDir, snaps;
    headlessDir.write(kDefaultsFileName, settingsFileText(settings));
    {
      HeadlessFrontEnd fe(parseKeyScript("WAITSNAP title SNAP menu \"5\"").tokens, snaps.path());
      VirtualClock clock(Date{6, 1, 1990});
      Machine m(fe, clock, DosFiles(headlessDir.path()));
      runKirvo(m, "");
    }

    test::TempDir windowDir;
    windowDir.write(kDefaultsFileName, settingsFileText(settings));
    RecordingWindow window;
    window.typeAhead({Key::character('5')});
    VirtualClock clock(Date{6, 1, 1990});
    Machine m(window, clock, DosFiles(windowDir.path()));
    runKirvo(m, "");

    auto png = readPng(snaps / "title.png");
    ASSERT_TRUE(png);
    EXPECT_GT(window.title.width, 0);
    EXPECT_TRUE(window.title == *png);
    RgbImage menu = renderText(readTextSnapshot(snaps, "menu"), window.menuBlink);
    EXPECT_EQ(window.menu.width, 640);
    EXPECT_EQ(window.menu.height, 400);
    EXPECT_TRUE(window.menu == menu);

    // The window shows the frame scaled to 4:3 over its whole height, centred.
    const RgbImage& w = window.shown;
    ASSERT_GT(w.width, 0);
    int h = std::min(w.height, w.width * 3 / 4), wd = h * 4 / 3, left = (w.width - wd) / 2,
        top = (w.height - h) / 2;
    int same = 0, samples = 0;
    for (int y = 2; y < 400; y += 16)
      for (int x = 3; x < 640; x += 8) {
        int wx = left + (x * wd + wd / 2) / 640, wy = top + (y * h + h / 2) / 400;
        const uint8_t* a = &w.rgb[(static_cast<size_t>(wy) * w.width + wx) * 3];
        const uint8_t* b = &window.menu.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
        same += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        ++samples;
      }
    EXPECT_GT(same, samples * 95 / 100);
    if (const char* out = std::getenv("KIRVO_WINDOW_SHOT"))
      writePng(std::string(out) + "-" + adapter + ".png", w);
  }
}

// The storm map reached with keys typed ahead (the parameter form discards what was typed
// before it, but not the script): the window shows the headless picture of the same map.
TEST(WindowFrontEnd, TheStormMapAsTheHeadlessPicture) {
  offscreen();
  Settings settings;
  settings.adapterType = "VGA";
  settings.defaultMap = "GULF";
  settings.autoAdvanceDelay = "0";
  settings.stormSlots = {"ALLEN.'80   ", "", "", ""};
  const std::string allen = "ALLEN.'80";
  auto storm = [&](const test::TempDir& d) {
    d.write(kDefaultsFileName, settingsFileText(settings));
    std::ifstream in(std::filesystem::path(KIRVO_SOURCE_DIR) / "data/storms" / allen,
                     std::ios::binary);
    d.write(allen, std::string(std::istreambuf_iterator<char>(in), {}));
  };
  const std::string keys = "\"3\" \"N\" ENTER END";
  test::TempDir headlessDir, snaps;
  storm(headlessDir);
  {
    HeadlessFrontEnd fe(parseKeyScript(keys + " SNAP map ENTER \"5\"").tokens, snaps.path());
    VirtualClock clock(Date{6, 1, 1990});
    Machine m(fe, clock, DosFiles(headlessDir.path()));
    runKirvo(m, "");
  }
  test::TempDir windowDir;
  storm(windowDir);
  RecordingWindow window;
  std::vector<Key> typed;
  for (const auto& t : parseKeyScript(keys + " ENTER \"5\"").tokens)
    if (const Key* k = std::get_if<Key>(&t)) typed.push_back(*k);
  window.typeAhead(typed);
  VirtualClock clock(Date{6, 1, 1990});
  Machine m(window, clock, DosFiles(windowDir.path()));
  runKirvo(m, "");
  auto png = readPng(snaps / "map.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(window.map.width, 640);
  EXPECT_TRUE(window.map == *png);
}

// The cell's pixels in the window's frame that are not the background's colour.
std::vector<uint8_t> cellInk(const RgbImage& f, int row, int col) {
  std::vector<uint8_t> rows(16, 0);
  const uint8_t* bg = &f.rgb[(static_cast<size_t>((row - 1) * 16) * 640 + (col - 1) * 8) * 3];
  const Rgb back{bg[0], bg[1], bg[2]};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t* p =
          &f.rgb[(static_cast<size_t>((row - 1) * 16 + y) * 640 + (col - 1) * 8 + x) * 3];
      if (!(Rgb{p[0], p[1], p[2]} == back)) rows[static_cast<size_t>(y)] |= 0x80 >> x;
    }
  return rows;
}

// The PC's symbols on the window's text screen: the triangles, and the double lines apart
// from the single ones.
TEST(WindowFrontEnd, TextScreenSymbolsAsOnThePc) {
  offscreen();
  WindowFrontEnd window;
  Display d;
  const uint8_t symbols[] = {16, 17, 30, 31, 24, 196, 205, 218, 201};
  for (size_t i = 0; i < std::size(symbols); ++i)
    d.text.put(1, 2 + 2 * static_cast<int>(i), symbols[i], 0x1F);  // white on blue
  window.present(d);
  const RgbImage& f = window.frame();
  ASSERT_EQ(f.width, 640);
  EXPECT_EQ(test::triangleOf(cellInk(f, 1, 2)), test::Triangle::Right);
  EXPECT_EQ(test::triangleOf(cellInk(f, 1, 4)), test::Triangle::Left);
  EXPECT_EQ(test::triangleOf(cellInk(f, 1, 6)), test::Triangle::Up);
  EXPECT_EQ(test::triangleOf(cellInk(f, 1, 8)), test::Triangle::Down);
  EXPECT_EQ(test::triangleOf(cellInk(f, 1, 10)), test::Triangle::None);  // the arrow
  // "═" is two lines across the cell, "─" one; "╔" is not "┌".
  auto fullRows = [](const std::vector<uint8_t>& rows) {
    return std::count(rows.begin(), rows.end(), 0xFF);
  };
  EXPECT_EQ(fullRows(cellInk(f, 1, 12)), 1);
  EXPECT_EQ(fullRows(cellInk(f, 1, 14)), 2);
  EXPECT_NE(cellInk(f, 1, 16), cellInk(f, 1, 18));
}

TEST(WindowFrontEnd, KeyEventsBecomeTypedKeysInOrder) {
  offscreen();
  WindowFrontEnd window;
  auto keyDown = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  auto text = [](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  keyDown(SDLK_1, KMOD_LALT);  // F1, and its text is not typed
  text("1");
  keyDown(SDLK_q, KMOD_RALT);  // AltGr+q types "@" on some keyboards
  text("@");
  keyDown(SDLK_a, 0);
  text("a");
  keyDown(SDLK_F9, 0);
  keyDown(SDLK_RETURN, 0);
  std::vector<Key> got;
  while (auto k = window.peekKey()) {
    got.push_back(*k);
    window.popKey();
  }
  EXPECT_EQ(got,
            (std::vector<Key>{Key::extended(scan::F1), Key::character('@'), Key::character('a'),
                              Key::extended(scan::F9), Key::character(13)}));
  keyDown(SDLK_b, 0);
  text("b");
  window.discardTypedKeys();
  EXPECT_EQ(window.peekKey(), std::nullopt);
}

TEST(WindowFrontEnd, SoundsDoNotHoldTheProgramUp) {
  offscreen();
  WindowFrontEnd window;
  window.beep();
  window.tone(1300, 3);
  window.tone(0, 1);
  EXPECT_EQ(window.peekKey(), std::nullopt);
}

TEST(WindowFrontEnd, RunsTheWholeProgramFromTheCommandLine) {
  test::TempDir dir;
  dir.write("keys", "\"5\"\n");
  std::string cmd = "cd '" + dir.path().string() +
                    "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                    "ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
                    KIRVO_BINARY_DIR +
                    "/kirvo' --frontend=window --keys keys --today 06/01/1990"
                    " > out.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << dir.read("out.txt");
  // Choice 5 saved the settings on the way back to DOS.
  EXPECT_TRUE(dir.exists(kDefaultsFileName));
}

// On a machine with no sound device (the dummy driver refused, as ALSA refuses without a
// card) the program runs silent and says so in one line, not a screenful of library errors.
TEST(WindowFrontEnd, NoSoundDeviceCostsOneLine) {
  test::TempDir dir;
  dir.write("keys", "\"5\"\n");
  std::string cmd = "cd '" + dir.path().string() +
                    "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=nosuchdriver "
                    "ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
                    KIRVO_BINARY_DIR +
                    "/kirvo' --frontend=window --keys keys --today 06/01/1990"
                    " > out.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << dir.read("out.txt");
  EXPECT_EQ(dir.read("out.txt"), "kirvo: no sound device, tones and beeps are silent\n");
}

}  // namespace
}  // namespace kirvo

// Leaks of the host's graphics and bus libraries, not of the program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libdbus\nleak:libGLX\nleak:libGLdispatch\n"
         "leak:libEGL\nleak:libglapi\nleak:libdrm\nleak:dri\n";
}
