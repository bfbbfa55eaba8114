// The animated storm map as a terminal with images gets it: the program on a recording
// pseudo-terminal of 80 x 25 cells of 8 x 20 pixels, each image decoded where the cursor put it
// (sixel with libsixel, kitty's zlib pixels here), the composed picture compared with the
// headless PNG of the same keys, and the bytes of the whole animation against a few whole
// frames and a little per storm point. The program runs on its virtual clock: the frames of
// the animation's real time, sent as fast as the terminal takes them.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/settings.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/terminal/frameregions.h"
#include "platform/terminal/kittyimage.h"
#include "platform/terminal/sixelimage.h"
#include "shell/startup.h"
#include "terminal/sixeldecode.h"
#include "terminal/testrun.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCols = 80, kRows = 25, kCellWidth = 8, kCellHeight = 20;

// The ten storms of the 1980s with the most points.
const char* const kStorms[] = {"ARLENE.'87", "JOSEPHIN.'84", "JOAN.'88",     "DENNIS.'81",
                               "LILI.'84",   "GILBERT.'88",  "GABRIELL.'89", "EMILY.'81",
                               "HUGO.'89",   "CHARLEY.'86"};

std::string mapKeys() {
  std::string keys = "\"3\" \"N\"";
  for (size_t i = 0; i < std::size(kStorms); ++i) keys += i ? " DOWN \"T\"" : " \"T\"";
  return keys + " ENTER END";
}

void prepare(const fs::path& dir, const std::string& delay) {
  fs::create_directories(dir);
  Settings s;
  s.adapterType = "VGA";
  s.autoAdvanceDelay = delay;
  s.stormSlots = {kStorms[0], "", "", ""};
  std::ofstream(dir / kDefaultsFileName) << settingsFileText(s);
  for (const char* storm : kStorms)
    fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm, dir / storm);
  std::ofstream(dir / "keys") << mapKeys();
}

int stormPoints() {
  int n = 0;
  for (const char* storm : kStorms) {
    std::ifstream in(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm);
    for (std::string line; std::getline(in, line);) n += !line.empty();
  }
  return n;
}

// The finished map headless: its picture and its screen's whole-frame encodings.
struct Headless {
  RgbImage picture;
  size_t sixelFrame = 0, kittyFrame = 0;
};

Headless runHeadless(const fs::path& dir) {
  struct Recorder : HeadlessFrontEnd {
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void beforeKeyWait(Display& d) override {
      if (d.mode != VideoMode::Text80x25) {
        IndexedImage image = scaleFrame(d.graphics.frame(), {640, 480});
        got.picture = renderGraphics(d.graphics);
        got.sixelFrame = encodeSixel(image, d.graphics.palette()).size();
        got.kittyFrame = kittyImage(image, d.graphics.palette(), 1).size();
      }
      HeadlessFrontEnd::beforeKeyWait(d);
    }
    Headless got;
  };
  std::ifstream in(dir / "keys");
  std::string keys((std::istreambuf_iterator<char>(in)), {});
  Recorder fe(parseKeyScript(keys).tokens, dir);
  VirtualClock clock(Date{6, 1, 1990});
  Machine m(fe, clock, DosFiles(dir));
  try {
    runKirvo(m, "");
  } catch (const ScriptEnded&) {
  }
  return fe.got;
}

// The program on a pseudo-terminal that reads everything it sends (at `bytesPerSecond`, as a
// slow link would, when not 0), until it has sent nothing for `quiet` seconds after the map
// began. With `resize`, the terminal stops reading once the first image has begun, so the
// program is left in the middle of it, and is made a column wider meanwhile.
std::optional<std::string> record(const fs::path& dir, const std::string& graphics, double quiet,
                                  double bytesPerSecond, bool resize = false) {
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  ws.ws_xpixel = kCols * kCellWidth;
  ws.ws_ypixel = kRows * kCellHeight;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("KIRVO_GRAPHICS", graphics.c_str(), 1);
    unsetenv("KIRVO_SIXEL");
    unsetenv("KIRVO_TODAY");
    setenv("KIRVO_DATA", KIRVO_SOURCE_DIR "/data", 1);
    // On the virtual clock the frames are those of the real one, without waiting for them.
    execl(KIRVO_BINARY_DIR "/kirvo", "kirvo", "/S", "--frontend=terminal", "--keys", "keys",
          "--today", "06/01/1990", nullptr);
    _exit(127);
  }
  if (pid < 0) return std::nullopt;
  std::string got;
  auto deadline = Clock::now() + std::chrono::seconds(90);
  auto last = Clock::now();
  bool done = false;
  while (Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[65536];
      ssize_t n = read(master, buf, bytesPerSecond > 0 ? 4096 : sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      if (resize && got.find(graphics == "kitty" ? "\x1b_G" : "\x1bP") != std::string::npos) {
        resize = false;
        ws.ws_col = kCols + 1;
        ws.ws_xpixel = (kCols + 1) * kCellWidth;
        ioctl(master, TIOCSWINSZ, &ws);
        // Time for the program to read the change while the image waits.
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
      if (bytesPerSecond > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(n / bytesPerSecond));
      last = Clock::now();
    } else if (got.find(graphics == "kitty" ? "\x1b_G" : "\x1bP") != std::string::npos &&
               std::chrono::duration<double>(Clock::now() - last).count() > quiet) {
      done = true;
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  if (!done) return std::nullopt;
  return got;
}

// One image in the recording: its bytes and the cell the cursor put it at (0-based).
struct Placed {
  int row = 0, col = 0;
  std::string data;  // the sixel DCS string, or kitty's joined base64 payload
  int width = 0, height = 0;
  bool clear = false;  // an erase of the display instead of an image
};

// The images in order: each is sent as ESC 7, a cursor position, the image and ESC 8.
std::vector<Placed> images(const std::string& out, bool kitty) {
  std::vector<Placed> found;
  for (size_t at = 0; at < out.size();) {
    size_t save = out.find(
        "\x1b"
        "7\x1b[",
        at);
    size_t clear = out.find("\x1b[2J", at);
    if (clear < save) {
      found.push_back({0, 0, "", 0, 0, true});
      at = clear + 4;
      continue;
    }
    if (save == std::string::npos) break;
    int row = 0, col = 0;
    char final = 0;
    if (std::sscanf(out.c_str() + save + 4, "%d;%d%c", &row, &col, &final) != 3 || final != 'H') {
      at = save + 2;
      continue;
    }
    size_t begin = out.find('H', save) + 1;
    size_t restore = out.find(
        "\x1b"
        "8",
        begin);
    if (restore == std::string::npos) break;
    Placed p{row - 1, col - 1, "", 0, 0, false};
    if (!kitty) {
      if (out.compare(begin, 2, "\x1bP") == 0) p.data = out.substr(begin, restore - begin);
    } else {
      // Kitty's chunks: the keys in the first, the payload in all.
      for (size_t c = begin; c < restore && out.compare(c, 3, "\x1b_G") == 0;) {
        size_t semi = out.find(';', c), end = out.find("\x1b\\", c);
        std::string keys = out.substr(c + 3, semi - c - 3);
        if (keys.find("a=d") != std::string::npos) {
          c = end + 2;
          continue;
        }
        for (size_t k = 0; k < keys.size();) {
          size_t comma = std::min(keys.find(',', k), keys.size());
          std::string kv = keys.substr(k, comma - k);
          if (kv.rfind("s=", 0) == 0) p.width = std::stoi(kv.substr(2));
          if (kv.rfind("v=", 0) == 0) p.height = std::stoi(kv.substr(2));
          k = comma + 1;
        }
        p.data += out.substr(semi + 1, end - semi - 1);
        c = end + 2;
      }
    }
    if (!p.data.empty()) found.push_back(p);
    at = restore + 2;
  }
  return found;
}

std::vector<unsigned char> unbase64(const std::string& s) {
  std::vector<unsigned char> out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    int d = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (d < 0) continue;
    v = v << 6 | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(v >> bits));
    }
  }
  return out;
}

// Each image decoded: sixel by libsixel, kitty by zlib.
std::vector<std::optional<RgbImage>> decode(const std::vector<Placed>& placed, bool kitty) {
  std::vector<std::optional<RgbImage>> out(placed.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    if (placed[i].clear) continue;
    if (!kitty) {
      out[i] = test::decodeSixel(placed[i].data);
      continue;
    }
    std::vector<unsigned char> z = unbase64(placed[i].data);
    RgbImage img;
    img.width = placed[i].width;
    img.height = placed[i].height;
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    uLongf size = static_cast<uLongf>(img.rgb.size());
    if (uncompress(img.rgb.data(), &size, z.data(), static_cast<uLong>(z.size())) == Z_OK &&
        size == img.rgb.size())
      out[i] = img;
  }
  return out;
}

struct Link {
  const char* graphics;
  double bytesPerSecond;  // 0: as fast as the program sends
};

void PrintTo(const Link& l, std::ostream* os) {
  *os << l.graphics << " at " << l.bytesPerSecond << " bytes a second";
}

struct MapFrames : testing::TestWithParam<Link> {};

// Over a link too slow for every frame (256 kbit/s) the frames the terminal cannot take yet are
// left out: fewer bytes, and still the finished map.
TEST_P(MapFrames, AnimatedMapComposesToTheHeadlessPictureWithinTheBudget) {
  const std::string graphics = GetParam().graphics;
  const double rate = GetParam().bytesPerSecond;
  const bool kitty = graphics == "kitty";
  test::TerminalRun run(110);
  ASSERT_FALSE(run.dir().empty());
  const int points = stormPoints();
  for (const char* delay : {"0.01", "0"}) {
    if (rate > 0 && std::string(delay) == "0") continue;
    SCOPED_TRACE(std::string("delay ") + delay);
    const fs::path dir = run.dir() / (std::string("d") + delay);
    prepare(dir / "headless", delay);
    prepare(dir / "run", delay);
    Headless want = runHeadless(dir / "headless");
    ASSERT_EQ(want.picture.width, 640);
    const double whole = static_cast<double>(kitty ? want.kittyFrame : want.sixelFrame);
    std::optional<std::string> out = record(dir / "run", graphics, 1.5, rate);
    ASSERT_TRUE(out) << "the map did not finish";
    // From the first image on: the animation and the finished map.
    const size_t first = out->find(kitty ? "\x1b_G" : "\x1bP");
    const double bytes = static_cast<double>(out->size() - out->rfind("\x1b"
                                                                      "7",
                                                                      first));
    const bool animated = std::string(delay) != "0";
    const double budget = animated ? 3 * whole + 2500.0 * points : 1.3 * whole + 12000;
    std::printf(
        "%s%s, delay %s: %.0f bytes for %d points (%.0f a point), a whole frame %.0f, "
        "%.1f s at 1 Mbit/s; budget %.0f\n",
        graphics.c_str(), rate > 0 ? " read at 256 kbit/s" : "", delay, bytes, points,
        bytes / points, whole, bytes * 8 / 1e6, budget);
    EXPECT_LE(bytes, budget);
    // The frames are timed on the program's clock, so the animation shows: the map as it
    // began and, however slowly the terminal reads, what changed since. A throttle on the real
    // clock sends the finished map alone, the drawing taking no real time.
    if (animated && rate == 0) {
      EXPECT_GT(bytes, 1.25 * whole);
    }

    // The images composed on the terminal's pixels.
    std::vector<Placed> placed = images(*out, kitty);
    ASSERT_FALSE(placed.empty());
    std::vector<std::optional<RgbImage>> decoded = decode(placed, kitty);
    RgbImage screen;
    screen.width = kCols * kCellWidth;
    screen.height = kRows * kCellHeight;
    screen.rgb.assign(static_cast<size_t>(screen.width) * screen.height * 3, 0);
    int left = -1, top = -1;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].clear) {
        std::fill(screen.rgb.begin(), screen.rgb.end(), 0);
        continue;
      }
      ASSERT_TRUE(decoded[i]) << "image " << i << " does not decode";
      const RgbImage& img = *decoded[i];
      const int x0 = placed[i].col * kCellWidth, y0 = placed[i].row * kCellHeight;
      if (img.width == 640 && img.height == 480) left = x0, top = y0;
      for (int y = 0; y < img.height && y0 + y < screen.height; ++y)
        for (int x = 0; x < img.width && x0 + x < screen.width; ++x)
          for (int k = 0; k < 3; ++k)
            screen.rgb[(static_cast<size_t>(y0 + y) * screen.width + x0 + x) * 3 + k] =
                img.rgb[(static_cast<size_t>(y) * img.width + x) * 3 + k];
    }
    ASSERT_GE(left, 0) << "no whole picture";
    // Sixel colours are percentages: a channel may come back a little off.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        for (int k = 0; k < 3; ++k) {
          int got = screen.rgb[(static_cast<size_t>(top + y) * screen.width + left + x) * 3 + k];
          int w = want.picture.rgb[(static_cast<size_t>(y) * 640 + x) * 3 + k];
          if (std::abs(got - w) > (kitty ? 0 : 3) && ++wrong < 5)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " for " << w;
        }
    EXPECT_EQ(wrong, 0);
    if (wrong) writePng(fs::path(KIRVO_BINARY_DIR) / ("mapframes-" + graphics + ".png"), screen);
  }
}

// The window resized while the terminal has not taken all of an image yet: ncurses repaints the
// screen at the new size, and that must not land inside the image (a terminal ends the image
// at the escape and shows what follows as text); the whole picture follows at the new size.
TEST(MapFramesResized, NothingLandsInsideAnImage) {
  for (const char* graphics : {"kitty", "sixel"}) {
    SCOPED_TRACE(graphics);
    const bool kitty = std::string(graphics) == "kitty";
    test::TerminalRun run(60);
    ASSERT_FALSE(run.dir().empty());
    prepare(run.dir(), "0.01");
    std::optional<std::string> out = record(run.dir(), graphics, 1.5, 0, true);
    ASSERT_TRUE(out) << "the map did not finish";
    const std::string begin = kitty ? "\x1b_G" : "\x1bP";
    int strings = 0;
    for (size_t at = out->find(begin); at != std::string::npos; at = out->find(begin, at + 1)) {
      const size_t end = out->find("\x1b\\", at + 2);
      ASSERT_NE(end, std::string::npos) << "an image never ends";
      const size_t inside = out->find('\x1b', at + 2);
      ASSERT_EQ(inside, end) << "an escape inside the image at byte " << inside - at << ": "
                             << testing::PrintToString(out->substr(inside, 12));
      ++strings;
    }
    EXPECT_GT(strings, 1);
    // After the last erase of the screen, the whole picture again.
    const size_t erased = out->rfind("\x1b[2J");
    ASSERT_NE(erased, std::string::npos);
    std::vector<Placed> placed = images(out->substr(erased), kitty);
    bool whole = false;
    for (const Placed& p : placed) {
      if (kitty) {
        whole = whole || (p.width == 640 && p.height == 480);
      } else if (auto img = test::decodeSixel(p.data)) {
        whole = whole || (img->width == 640 && img->height == 480);
      }
    }
    EXPECT_TRUE(whole) << "no whole picture after the screen was erased";
  }
}

INSTANTIATE_TEST_SUITE_P(Protocols, MapFrames,
                         testing::Values(Link{"sixel", 0}, Link{"kitty", 0}, Link{"sixel", 32000}),
                         [](const auto& param) {
                           return std::string(param.param.graphics) +
                                  (param.param.bytesPerSecond > 0 ? "_slow" : "");
                         });

}  // namespace
}  // namespace kirvo
