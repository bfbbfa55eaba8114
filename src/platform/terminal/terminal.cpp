#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/render.h"
#include "platform/terminal/altkeys.h"
#include "platform/terminal/cellstyle.h"
#include "platform/terminal/frameregions.h"
#include "platform/terminal/halfblocks.h"
#include "platform/terminal/keydecoder.h"
#include "platform/terminal/kittyimage.h"
#include "platform/terminal/outputqueue.h"
#include "platform/terminal/pccolors.h"
#include "platform/terminal/sixelimage.h"
#include "platform/terminal/sizenotice.h"

namespace kirvo {

namespace {

// Signal handlers and exit hooks reach the terminal through these: there is one terminal, so
// there is at most one terminal front end at a time.
volatile std::sig_atomic_t gEndSignal = 0;  // SIGINT, SIGTERM or SIGHUP, once one arrived
volatile std::sig_atomic_t gActive = 0;     // ncurses holds the terminal
volatile std::sig_atomic_t gResumed = 0;    // the program went on after a stop (Ctrl-Z, fg)
termios gShellTermios{};                    // the terminal as we found it
bool gHaveShellTermios = false;
char gRestoreText[512];  // what puts the terminal's screen back, written from a signal handler
size_t gRestoreLength = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction gOldEnd[std::size(kEndSignals)];
struct sigaction gOldAlarm;
struct sigaction gCursesStop;  // ncurses' own: it gives the terminal back and takes it again
bool gStopInstalled = false;
struct sigaction gOldFatal[std::size(kFatalSignals)];
std::terminate_handler gOldTerminate = nullptr;

// Ends a string a terminal reads whole (an image cut short) and leaves it; outside one, a
// terminal ignores it.
constexpr char kStringTerminator[] = "\x1b\\";

void writeText(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// The program ends at its next key wait; when it cannot get there within a second (a stalled
// terminal holds it in a write), the alarm ends it.
void onEndSignal(int sig) {
  if (!gEndSignal) alarm(1);
  gEndSignal = sig;
}

// Only async-signal-safe calls. What the terminal has not read yet is dropped, so there is
// room for the restore, and an image cut short is ended before it.
void onStalledEnd(int) {
  if (!gActive || !gEndSignal) return;
  gActive = 0;
  tcflush(STDOUT_FILENO, TCOFLUSH);
  writeText(kStringTerminator, sizeof kStringTerminator - 1);
  writeText(gRestoreText, gRestoreLength);
  if (gHaveShellTermios) tcsetattr(STDIN_FILENO, TCSANOW, &gShellTermios);
  _exit(128 + gEndSignal);
}

// Ctrl-Z: the user's Alt key setting while the program is stopped, the program's again when it
// goes on; ncurses gives the screen back and takes it again in between.
void onStop(int sig) {
  const int saved = errno;
  if (gActive) {
    writeText(kStringTerminator, sizeof kStringTerminator - 1);
    writeText(kAltSendsEscRestore, sizeof kAltSendsEscRestore - 1);
  }
  if (gCursesStop.sa_handler != SIG_DFL && gCursesStop.sa_handler != SIG_IGN &&
      !(gCursesStop.sa_flags & SA_SIGINFO)) {
    gCursesStop.sa_handler(sig);
  } else {
    // Stopped here and now: the default action, the signal let through for it.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    struct sigaction ours {};
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  if (gActive) writeText(kAltSendsEscOn, sizeof kAltSendsEscOn - 1);
  gResumed = 1;
  errno = saved;
}

// Only async-signal-safe calls: the screen and the modes are put back as they were, then the
// signal is raised again with the handler it had before ours.
void onFatalSignal(int sig) {
  if (gActive) {
    gActive = 0;
    if (gRestoreLength) {
      ssize_t ignored = write(STDOUT_FILENO, gRestoreText, gRestoreLength);
      (void)ignored;
    }
    if (gHaveShellTermios) tcsetattr(STDIN_FILENO, TCSANOW, &gShellTermios);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &gOldFatal[i], nullptr);
  raise(sig);
}

// The terminal's own Alt key setting again; ncurses knows nothing of it.
void restoreAltKeys() {
  ssize_t ignored = write(STDOUT_FILENO, kAltSendsEscRestore, sizeof kAltSendsEscRestore - 1);
  (void)ignored;
}

// For ways out that skip the front end's destructor (exit, std::terminate).
void endCursesIfActive() {
  if (!gActive) return;
  gActive = 0;
  curs_set(1);
  endwin();
  restoreAltKeys();
}

void onTerminate() {
  endCursesIfActive();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onEndSignal;
  // A signal the caller ignores (nohup, a background job) stays ignored.
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], nullptr, &gOldEnd[i]);
    if (gOldEnd[i].sa_handler != SIG_IGN) sigaction(kEndSignals[i], &sa, nullptr);
  }
  sa.sa_handler = onStalledEnd;
  sigaction(SIGALRM, &sa, &gOldAlarm);
  sa.sa_handler = onFatalSignal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &sa, &gOldFatal[i]);
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(endCursesIfActive) == 0;
  gOldTerminate = std::set_terminate(onTerminate);
}

// After ncurses has started: it set its own stop handler, which ours calls.
void installStopHandler() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, nullptr, &gCursesStop);
  // A shell without job control has it ignored: it stays so.
  gStopInstalled = gCursesStop.sa_handler != SIG_IGN && sigaction(SIGTSTP, &sa, nullptr) == 0;
}

void removeHandlers() {
  alarm(0);
  sigaction(SIGALRM, &gOldAlarm, nullptr);
  for (size_t i = 0; i < std::size(kEndSignals); ++i)
    sigaction(kEndSignals[i], &gOldEnd[i], nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
  std::set_terminate(gOldTerminate);
}

void appendRestoreText(const char* s) {
  size_t n = std::strlen(s);
  if (gRestoreLength + n > sizeof gRestoreText) return;
  std::memcpy(gRestoreText + gRestoreLength, s, n);
  gRestoreLength += n;
}

void appendCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  appendRestoreText(s);
}

// True once the terminal hung up (its window closed): reads then fail at once, so without this
// check a wait for a key would spin.
bool terminalHungUp() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// tmux and screen take the query's APC string for a window title, and the Linux console shows
// it as text; none of them shows kitty's images.
bool takesKittyQuery() {
  if (std::getenv("TMUX") || std::getenv("STY")) return false;
  const char* term = std::getenv("TERM");
  for (const char* prefix : {"tmux", "screen", "linux"})
    if (term && std::strncmp(term, prefix, std::strlen(prefix)) == 0) return false;
  return true;
}

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes the terminal; throws std::runtime_error when it cannot.
  explicit TerminalFrontEnd(Clock& clock);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present(Display& display) override;
  std::optional<Key> peekKey() override;
  void popKey() override;
  void waitForInput(double seconds) override;
  void discardTypedKeys() override;
  // What was held back is shown before the program waits: one frame per wait.
  void beforeKeyWait(Display& display) override { flush(display); }
  // Graphics drawn step by step between timed waits go out at most a frame's time apart;
  // the text screen, and the text of a graphics screen whose picture is passed over, whole.
  void beforeTimedWait(Display& display) override {
    if (display.mode == VideoMode::Text80x25 || passOverGraphics_) {
      flush(display);
    } else {
      atWait_ = true;
      present(display);
      atWait_ = false;
    }
  }
  void passOverGraphics() override { passOverGraphics_ = true; }
  // The bell goes in order with the images, never inside one.
  void beep() override { out_.send(bell_); }
  // The terminal has no tones: the bell stands for one, and the machine waits out its length.
  void tone(double /*hz*/, double /*ticks*/) override { out_.send(bell_); }

 private:
  static constexpr size_t kMaxTypedKeys = 256;
  // Drawing a map point by point changes the screen far more often than a terminal can show.
  static constexpr double kFrameSeconds = 1.0 / 15;
  static constexpr double kLongWorkSeconds = 0.5;
  // Beyond this many images over the picture, kitty gets the whole picture again instead: a
  // terminal keeps every placement, and draws them all.
  static constexpr size_t kMaxKittyPatches = 256;
  static constexpr double kReplySeconds = 0.5;

  // Frames are timed on the machine's clock, so a virtual run shows the frames it would show in
  // real time; replies and keys are timed on the real one.
  double frameSeconds() { return clock_.secondsSinceMidnight(); }
  void setUpColors();
  void checkSignal() const;
  void readAvailable();
  void take(int rc, wint_t ch);
  void queue(const std::vector<Key>& keys);

 public:
  // Keys of a script, read before the keyboard's as if typed just when they are read, so a
  // discard of the keys typed so far does not drop them.
  void typeAhead(const std::vector<Key>& keys) {
    scripted_.insert(scripted_.end(), keys.begin(), keys.end());
  }

 private:
  void layOut();
  void drawRun(int row, int col, int count, const TextScreen& s);
  void placeCursor(const TextScreen& s);
  void askTerminal();
  // Waits for the replies the pictures need, until they came or their time is up: the text
  // screens go on meanwhile.
  void awaitReplies();
  void takeReplies();
  void show(Display& display, bool force);
  void presentText(TextScreen& s);
  void presentGraphics(const GraphicsScreen& g, bool force);
  // Only the graphics screen's text, as characters where the half blocks would put them: the
  // picture is passed over.
  void presentGraphicsText(const GraphicsScreen& g);
  void flush(Display& display);
  // The picture as an image (sixel or kitty): only what changed since the one shown, unless
  // it is new; false when the terminal cannot take it.
  bool drawImage(const GraphicsScreen& g);
  void eraseImage();
  void writeAll(const std::string& s) {
    out_.send(s);
    out_.drain(true);
  }
  void drawHalfBlocks(const GraphicsScreen& g);
  // The graphics screen's text as terminal characters over the picture; drawCell redraws a
  // picture cell by its index.
  void drawTextOverlay(const GraphicsScreen& g, const HalfBlockLayout& l,
                       const std::function<void(size_t)>& drawCell);
  void drawGraphicsChar(const OverlayChar& o, const Palette16& palette);
  cchar_t graphicsChar(uint8_t ch, Rgb fg, Rgb background);
  // The terminal cleared for a graphics mode, once.
  void startGraphics();
  short graphicsPair(int fg, int bg);
  // The terminal colour that shows `c` in a pair of graphicsPair.
  int pictureColor(Rgb c) const;

  Clock& clock_;
  SCREEN* screen_ = nullptr;
  ColorMode mode_ = ColorMode::Mono;
  std::array<attr_t, 256> attrOf_{};  // by attribute byte
  std::array<short, 256> pairOf_{};
  std::array<short, 256> picturePairOf_{};  // the half blocks' pairs
  std::array<bool, 256> hiddenOf_{};
  std::deque<Key> typed_;
  std::deque<Key> scripted_;
  KeyDecoder decoder_;
  std::array<Cell, TextScreen::kCells> shown_{};  // what the terminal shows, when shownValid_
  bool shownValid_ = false;
  bool resized_ = true;
  bool tooSmall_ = false;
  // True while the size notice is up, or a change of size has not been laid out yet.
  bool screenHidden() const {
    return tooSmall_ || resized_ || LINES != laidOutRows_ || COLS != laidOutCols_;
  }
  int laidOutRows_ = 0, laidOutCols_ = 0;
  int top_ = 0, left_ = 0;  // where row 1, column 1 is on the terminal
  int cursorVisibility_ = -1;

  // Graphics modes.
  enum class Images { None, Sixel, Kitty };
  Images images_ = Images::None;
  bool imagesChosen_ = false;  // KIRVO_GRAPHICS or KIRVO_SIXEL decided
  bool answered_ = false;      // the terminal told its device attributes
  OutputQueue out_;
  std::string bell_ = "\a";
  // The image on the terminal: its pixels, size, cell and first cell (1-based).
  IndexedImage shownImage_;
  PixelSize imageCell_;
  int imageRow_ = 0, imageCol_ = 0;
  // kitty: the image ids of the changed rectangles placed over the whole picture (id 1).
  std::vector<std::pair<PixelRect, uint32_t>> kittyPatches_;
  uint32_t nextKittyId_ = 2;
  bool wholeImage_ = true;                     // the next image is the whole picture
  PixelSize replyCell_;                        // a cell's pixels, as the terminal told them
  double replyDeadline_ = -1;                  // replies to the queries sent are awaited until then
  PixelSize sixelLimit_ = kDefaultSixelLimit;  // no sixel image larger; 0 x 0 for none
  bool graphicsShown_ = false;                 // the terminal shows a graphics mode
  bool imageShown_ = false;                    // an image is on the terminal
  bool frameValid_ = false;                    // what it shows is the frame of shownGeneration_
  uint64_t shownGeneration_ = 0, shownPaletteGeneration_ = 0;
  VideoMode shownMode_ = VideoMode::Text80x25;
  double lastFrame_ = 0;
  bool atWait_ = false;  // the program waits on the clock
  // A whole image wanted during long work, since when: it waits longer than a frame's time,
  // since a picture drawn without waits is mostly drawn over before anyone sees it.
  double wholeHeldSince_ = -1;
  // Changes the terminal has not been sent yet are held until the program waits, or until
  // they are a frame's time old: a screen built in many steps goes out once, whole.
  double heldSince_ = -1;
  bool passOverGraphics_ = false;  // graphics frames are not sent until the text screen returns
  HalfBlockLayout halfLayout_;
  std::vector<HalfCell> shownHalf_;
  std::vector<OverlayChar> shownText_;  // the graphics text drawn over the half blocks
  bool richPairs_ = false;  // pairs of any two terminal colours, beyond the text screen's
  short firstGraphicsPair_ = 0, nextGraphicsPair_ = 0;
  std::map<long long, short> graphicsPairs_;  // by foreground and background
  PcColorSource pictureSource_ = PcColorSource::Terminal;
  uint64_t pairRestarts_ = 0;
};

TerminalFrontEnd::TerminalFrontEnd(Clock& clock) : clock_(clock) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error(
        "the terminal front end needs a terminal on standard input and output "
        "(use --frontend=headless --keys FILE otherwise)");
  if (gActive) throw std::runtime_error("the terminal is already in use");
  // The user's character set only: numbers are written and read the C way everywhere else
  // (a decimal comma would break every data file).
  std::setlocale(LC_CTYPE, "");
  // Without a UTF-8 locale the line drawing cannot reach the terminal; most terminals take
  // UTF-8, so it is assumed for the characters.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  gHaveShellTermios = tcgetattr(STDIN_FILENO, &gShellTermios) == 0;
  gEndSignal = 0;
  // Ours before ncurses starts, so ncurses leaves SIGINT and SIGTERM to us.
  installHandlers();
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    removeHandlers();
    throw std::runtime_error("TERM is not set, so the terminal cannot be used");
  }
  // A terminal that has more colours than its TERM says is described by the richer type,
  // when this machine knows it.
  std::string richer = colorTerminalType(term, std::getenv("XTERM_VERSION"),
                                         std::getenv("COLORTERM"), std::getenv("MLTERM"));
  if (richer != term) screen_ = newterm(richer.c_str(), stdout, stdin);
  if (screen_ == nullptr) screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    removeHandlers();
    throw std::runtime_error(std::string("cannot start the terminal of type \"") + term + "\"");
  }
  gActive = 1;
  gResumed = 0;
  installStopHandler();
  out_.setStops(&gEndSignal, &gResumed);
  // cbreak keeps Ctrl-C a signal; flow control and Ctrl-\ are turned off so that Ctrl-S,
  // Ctrl-Q and Ctrl-\ reach the program as keys instead of stopping the output or dumping core.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  termios t{};
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    def_prog_mode();
  }
  // Short, so that a lone Esc is told quickly from the start of an escape sequence.
  set_escdelay(25);
  leaveok(stdscr, FALSE);
  setUpColors();
  gRestoreLength = 0;
  for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) appendCapability(cap);
  if (const char* b = tigetstr("bel"); b && b != reinterpret_cast<const char*>(-1)) bell_ = b;
  appendRestoreText(kAltSendsEscRestore);
  writeAll(kAltSendsEscOn);
  askTerminal();
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (gEndSignal) {
    // Ended by a signal: at once. What the terminal has not read is dropped, an image it is
    // inside is ended, then the screen is given back.
    tcflush(STDOUT_FILENO, TCOFLUSH);
    out_.abandon();
    writeText(kStringTerminator, sizeof kStringTerminator - 1);
  } else {
    // An image still on its way goes before the terminal is given back, unless it will not go.
    out_.drain(true, 2);
  }
  if (gStopInstalled) sigaction(SIGTSTP, &gCursesStop, nullptr);
  gStopInstalled = false;
  endCursesIfActive();
  delscreen(screen_);
  removeHandlers();
  gEndSignal = 0;
}

void TerminalFrontEnd::setUpColors() {
  if (has_colors() && start_color() == OK) {
    mode_ = chooseColorMode(COLORS, COLOR_PAIRS);
    // Pair 0 stays the terminal's own colours: no cell of the PC screen uses it, and the
    // blanks of a cleared screen are then the terminal's, so its erase clears it.
    use_default_colors();
  }
  // With 16 colours or more, the PC's own where the terminal has them.
  PcColorSource source =
      mode_ == ColorMode::Sixteen ? choosePcColorSource(COLORS) : PcColorSource::Terminal;
  auto number = [&](int pc) { return pcColorNumber(pc, source, terminalColor(pc, mode_)); };
  for (int p = 1; p <= pairCount(mode_); ++p) {
    PairColors c = pairColors(p, mode_);
    init_extended_pair(p, number(c.fg), number(c.bg));
  }
  firstGraphicsPair_ = static_cast<short>(pairCount(mode_) + 1);
  // Pairs of the pictures' own colours: the cube and grey ramp, or exact values.
  pictureSource_ = source;
  richPairs_ = mode_ == ColorMode::Sixteen && COLOR_PAIRS >= firstGraphicsPair_ + 256;
  nextGraphicsPair_ = firstGraphicsPair_;
  for (int a = 0; a < 256; ++a) {
    CellStyle s = cellStyle(static_cast<uint8_t>(a), mode_);
    attr_t at = A_NORMAL;
    if (s.bold) at |= A_BOLD;
    if (s.dim) at |= A_DIM;
    if (s.blink) at |= A_BLINK;
    if (s.reverse) at |= A_REVERSE;
    attrOf_[static_cast<size_t>(a)] = at;
    pairOf_[static_cast<size_t>(a)] = static_cast<short>(s.pair);
    picturePairOf_[static_cast<size_t>(a)] =
        static_cast<short>(cellStyle(static_cast<uint8_t>(a), mode_, true).pair);
    hiddenOf_[static_cast<size_t>(a)] = s.hidden;
  }
}

// Asks whether the terminal shows images (the kitty graphics query, the device attributes for
// sixel) and, for their size, the pixels of a cell; the replies come in with the keys.
// KIRVO_GRAPHICS=sixel, kitty or blocks decides instead (as KIRVO_SIXEL=1 or 0 does).
void TerminalFrontEnd::askTerminal() {
  const char* graphics = std::getenv("KIRVO_GRAPHICS");
  const char* sixel = std::getenv("KIRVO_SIXEL");
  if (graphics && *graphics) {
    imagesChosen_ = true;
    if (std::strcmp(graphics, "sixel") == 0)
      images_ = Images::Sixel;
    else if (std::strcmp(graphics, "kitty") == 0)
      images_ = Images::Kitty;
  } else if (sixel && (std::strcmp(sixel, "0") == 0 || std::strcmp(sixel, "1") == 0)) {
    imagesChosen_ = true;
    if (sixel[0] == '1') images_ = Images::Sixel;
  }
  if (imagesChosen_ && images_ == Images::None) return;
  // Only what the mode needs: the cell's pixels when the terminal's size does not give them,
  // the largest sixel image, the attributes last (terminals answer in order, and all answer
  // those).
  std::string ask;
  if (!imagesChosen_ && takesKittyQuery()) ask += kittyQuery();
  winsize ws{};
  if (!(ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0))
    ask += "\x1b[16t";
  if (images_ != Images::Kitty) ask += kSixelLimitQuery;
  ask += "\x1b[c";
  writeAll(ask);
  replyDeadline_ = secondsNow() + kReplySeconds;
}

void TerminalFrontEnd::awaitReplies() {
  while (!answered_ && replyDeadline_ >= 0) {
    double left = replyDeadline_ - secondsNow();
    if (left <= 0) break;
    wtimeout(stdscr, static_cast<int>(std::ceil(left * 1000.0)));
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc != ERR)
      take(rc, ch);
    else if (terminalHungUp())
      break;
  }
  replyDeadline_ = -1;
}

// A late reply still counts: it came the slow way.
void TerminalFrontEnd::takeReplies() {
  for (const std::string& r : decoder_.takeReplies()) {
    if (auto cell = cellSizeReply(r)) {
      replyCell_ = *cell;
    } else if (auto limit = sixelLimitReply(r)) {
      // An image already shown at another size is sent again at this one.
      if (!(*limit == sixelLimit_)) frameValid_ = false;
      sixelLimit_ = *limit;
    } else if (!imagesChosen_) {
      // kitty's answer comes before the attributes and wins over sixel.
      Images found = reportsKitty(r) ? Images::Kitty : reportsSixel(r) ? Images::Sixel : images_;
      if (r.back() == 'c') answered_ = true;
      if (found != Images::None && images_ == Images::None) {
        // The half blocks shown so far give way to the image.
        images_ = found;
        frameValid_ = false;
        shownHalf_.clear();
        shownText_.clear();
        if (graphicsShown_) werase(stdscr);
      }
    } else {
      answered_ = answered_ || r.back() == 'c';
    }
  }
}

void TerminalFrontEnd::checkSignal() const {
  if (gEndSignal) throw TerminalSignal{gEndSignal};
}

void TerminalFrontEnd::layOut() {
  laidOutRows_ = LINES;
  laidOutCols_ = COLS;
  tooSmall_ = LINES < TextScreen::kRows || COLS < TextScreen::kCols;
  shownValid_ = false;
  frameValid_ = false;
  shownHalf_.clear();
  shownText_.clear();
  eraseImage();
  werase(stdscr);
  clearok(curscr, TRUE);
  if (tooSmall_) {
    std::vector<std::string> lines = sizeNoticeLines(COLS, LINES);
    int y = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (const std::string& l : lines) {
      if (y >= LINES) break;
      mvwaddstr(stdscr, y++, std::max(0, (COLS - static_cast<int>(l.size())) / 2), l.c_str());
    }
    curs_set(0);
    cursorVisibility_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  top_ = (LINES - TextScreen::kRows) / 2;
  left_ = (COLS - TextScreen::kCols) / 2;
}

void TerminalFrontEnd::drawRun(int row, int col, int count, const TextScreen& s) {
  std::array<cchar_t, TextScreen::kCols> run{};
  for (int i = 0; i < count; ++i) {
    const Cell& cell = s.at(row, col + i);
    wchar_t glyph[2] = {
        hiddenOf_[cell.attr] ? L' ' : static_cast<wchar_t>(cp437ToCodePoint(cell.ch)), L'\0'};
    setcchar(&run[static_cast<size_t>(i)], glyph, attrOf_[cell.attr], pairOf_[cell.attr], nullptr);
    shown_[static_cast<size_t>((row - 1) * TextScreen::kCols + col - 1 + i)] = cell;
  }
  mvwadd_wchnstr(stdscr, top_ + row - 1, left_ + col - 1, run.data(), count);
}

void TerminalFrontEnd::placeCursor(const TextScreen& s) {
  int visibility = s.cursorVisible() ? 1 : 0;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  int col = std::min(s.cursorCol(), TextScreen::kCols);
  wmove(stdscr, top_ + s.cursorRow() - 1, left_ + col - 1);
}

void TerminalFrontEnd::present(Display& display) {
  show(display, false);
}

void TerminalFrontEnd::flush(Display& display) {
  show(display, true);
}

void TerminalFrontEnd::show(Display& display, bool force) {
  TextScreen& s = display.text;
  if (gResumed) {
    // Back after a stop: ncurses has repainted its text, but not the images, and the rest of
    // one cut short must not follow. The screen is laid out again (what images are left go)
    // and the whole picture follows.
    gResumed = 0;
    out_.abandon();
    wholeImage_ = true;
    resized_ = true;
  }
  out_.drain(false);
  if (resized_ || LINES != laidOutRows_ || COLS != laidOutCols_) {
    resized_ = false;
    layOut();
  }
  if (tooSmall_) {
    s.takeChanges();
    s.takeCursorChange();
    return;
  }
  if (!force) {
    double now = frameSeconds();
    if (heldSince_ < 0) heldSince_ = now;
    if (secondsBetween(heldSince_, now) < kFrameSeconds) return;
  }
  heldSince_ = -1;
  if (display.mode != VideoMode::Text80x25) {
    if (passOverGraphics_)
      presentGraphicsText(display.graphics);
    else
      presentGraphics(display.graphics, force);
    return;
  }
  passOverGraphics_ = false;
  presentText(s);
}

void TerminalFrontEnd::presentText(TextScreen& s) {
  out_.drain(true);
  if (graphicsShown_) {
    // Back from a graphics mode: the whole text screen, nothing of the picture left.
    graphicsShown_ = false;
    shownValid_ = false;
    eraseImage();
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (shownValid_ && !s.anyChanges()) return;
  uint32_t rows = s.takeChanges();
  s.takeCursorChange();
  if (!shownValid_) rows = (1u << TextScreen::kRows) - 1;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    if (!(rows & (1u << (r - 1)))) continue;
    // Runs of cells that differ from what is shown.
    for (int c = 1; c <= TextScreen::kCols;) {
      auto differs = [&](int col) {
        return !shownValid_ ||
               shown_[static_cast<size_t>((r - 1) * TextScreen::kCols + col - 1)] != s.at(r, col);
      };
      if (!differs(c)) {
        ++c;
        continue;
      }
      int end = c;
      while (end <= TextScreen::kCols && differs(end)) ++end;
      drawRun(r, c, end - c, s);
      c = end;
    }
  }
  shownValid_ = true;
  placeCursor(s);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalFrontEnd::startGraphics() {
  if (graphicsShown_) return;
  graphicsShown_ = true;
  frameValid_ = false;
  shownHalf_.clear();
  shownText_.clear();
  werase(stdscr);
  clearok(curscr, TRUE);
  curs_set(0);
  cursorVisibility_ = 0;
}

void TerminalFrontEnd::presentGraphics(const GraphicsScreen& g, bool force) {
  startGraphics();
  awaitReplies();
  bool changed = !frameValid_ || g.frame().generation() != shownGeneration_ ||
                 g.paletteGeneration() != shownPaletteGeneration_ || g.mode() != shownMode_;
  if (!changed) return;
  double now = frameSeconds();
  if (!force && frameValid_ && secondsBetween(lastFrame_, now) < kFrameSeconds) return;
  // The terminal has not taken the last image yet: this frame is left out, never queued, and
  // the next one shows what changed since the last that went.
  if (!force && images_ != Images::None && out_.busy()) return;
  if (!force && !atWait_ && images_ != Images::None &&
      (!imageShown_ || wholeImage_ || g.mode() != shownMode_ ||
       g.paletteGeneration() != shownPaletteGeneration_)) {
    if (wholeHeldSince_ < 0) wholeHeldSince_ = now;
    if (secondsBetween(wholeHeldSince_, now) < kLongWorkSeconds) return;
  }
  wholeHeldSince_ = -1;
  lastFrame_ = now;
  if (g.mode() != shownMode_ || g.paletteGeneration() != shownPaletteGeneration_) {
    shownHalf_.clear();
    wholeImage_ = true;
  }
  shownGeneration_ = g.frame().generation();
  shownPaletteGeneration_ = g.paletteGeneration();
  shownMode_ = g.mode();
  frameValid_ = true;
  // A terminal that cannot take the image after all gets the half blocks from then on.
  if (images_ != Images::None && !drawImage(g)) images_ = Images::None;
  if (images_ == Images::None) drawHalfBlocks(g);
}

bool TerminalFrontEnd::drawImage(const GraphicsScreen& g) {
  PixelSize cell{8, 16};
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0 &&
      ws.ws_col > 0 && ws.ws_row > 0)
    cell = {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
  else if (replyCell_.width > 0)
    cell = replyCell_;
  if (cell.width <= 0 || cell.height <= 0) return false;
  // The last line stays free: an image reaching it would scroll the screen. A sixel image
  // past the terminal's largest would not be drawn at all.
  PixelSize limit{1280, 960};
  if (images_ == Images::Sixel && sixelLimit_.width > 0 && sixelLimit_.height > 0)
    limit = {std::min(limit.width, sixelLimit_.width), std::min(limit.height, sixelLimit_.height)};
  PixelSize size = fourByThree({COLS * cell.width, (LINES - 1) * cell.height}, limit);
  IndexedImage image = scaleFrame(g.frame(), size);
  if (image.pixels.empty()) return false;
  int rows = (size.height + cell.height - 1) / cell.height;
  int row = std::max(0, (LINES - 1 - rows) / 2) + 1;
  int col = (COLS * cell.width - size.width) / 2 / cell.width + 1;
  const Palette16& palette = g.palette();
  auto at = [](int r, int c) {
    return "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
  };

  // A new mode, palette or size, or most of the picture changed: the whole picture.
  bool whole = !imageShown_ ||
               !(shownImage_.width == image.width && shownImage_.height == image.height) ||
               !(imageCell_ == cell) || imageRow_ != row || imageCol_ != col || wholeImage_ ||
               kittyPatches_.size() >= kMaxKittyPatches;
  std::vector<PixelRect> rects;
  if (!whole) {
    rects = changedRects(shownImage_, image, cell);
    long long area = 0;
    for (const PixelRect& r : rects) area += static_cast<long long>(r.width) * r.height;
    whole = 2 * area > static_cast<long long>(image.width) * image.height;
  }
  // The cursor is saved around each image, so ncurses finds it where it left it.
  std::string text;
  if (whole) {
    // ncurses' output first, then the image past it.
    out_.drain(true);
    wnoutrefresh(stdscr);
    doupdate();
    std::string data;
    if (images_ == Images::Kitty) {
      for (const auto& p : kittyPatches_) text += kittyDelete(p.second);
      kittyPatches_.clear();
      nextKittyId_ = 2;
      data = kittyImage(image, palette, 1);
    } else {
      data = encodeSixel(image, palette);
    }
    if (data.empty()) return false;
    text += "\0337" + at(row, col) + data + "\0338";
  } else {
    for (const PixelRect& r : rects) {
      const int cellRow = row + r.y / cell.height, cellCol = col + r.x / cell.width;
      IndexedImage part = crop(image, r);
      std::string data;
      if (images_ == Images::Kitty) {
        // Those the rectangle covers go. Ids only grow: of two images that overlap, kitty
        // shows the one of the higher id on top, so the newest must have the highest.
        for (auto it = kittyPatches_.begin(); it != kittyPatches_.end();) {
          const PixelRect& o = it->first;
          if (o.x >= r.x && o.y >= r.y && o.x + o.width <= r.x + r.width &&
              o.y + o.height <= r.y + r.height) {
            text += kittyDelete(it->second);
            it = kittyPatches_.erase(it);
          } else {
            ++it;
          }
        }
        const uint32_t id = nextKittyId_++;
        kittyPatches_.emplace_back(r, id);
        data = kittyImage(part, palette, id);
      } else {
        data = encodeSixel(part, palette);
      }
      if (data.empty()) return false;
      text += "\0337" + at(cellRow, cellCol) + data + "\0338";
    }
  }
  wholeImage_ = false;
  out_.send(text);
  shownImage_ = std::move(image);
  imageCell_ = cell;
  imageRow_ = row;
  imageCol_ = col;
  imageShown_ = true;
  return true;
}

// ncurses may repaint a screen with blanks rather than clear it, and not every terminal takes
// blanks for the end of an image; erasing the display (cursor kept) does. kitty's images are
// deleted by id.
void TerminalFrontEnd::eraseImage() {
  if (!imageShown_) return;
  imageShown_ = false;
  std::string text;
  if (images_ == Images::Kitty) {
    text += kittyDelete(1);
    for (const auto& p : kittyPatches_) text += kittyDelete(p.second);
    kittyPatches_.clear();
  }
  writeAll(text + "\0337\x1b[2J\0338");
}

int TerminalFrontEnd::pictureColor(Rgb c) const {
  if (pictureSource_ != PcColorSource::Direct) return nearestTerminalColor(c, COLORS);
  // Values below 8 stand for the terminal's first colours: the darkest are its black.
  const int v = c.r << 16 | c.g << 8 | c.b;
  return v < 8 ? 0 : v;
}

short TerminalFrontEnd::graphicsPair(int fg, int bg) {
  const long long key = static_cast<long long>(fg) << 32 | static_cast<unsigned>(bg);
  if (auto it = graphicsPairs_.find(key); it != graphicsPairs_.end()) return it->second;
  if (nextGraphicsPair_ >= COLOR_PAIRS || nextGraphicsPair_ == SHRT_MAX) {
    // All used: start again; the caller draws every cell anew with the new pairs.
    graphicsPairs_.clear();
    nextGraphicsPair_ = firstGraphicsPair_;
    ++pairRestarts_;
  }
  short p = nextGraphicsPair_++;
  init_extended_pair(p, fg, bg);
  graphicsPairs_[key] = p;
  return p;
}

void TerminalFrontEnd::drawHalfBlocks(const GraphicsScreen& g) {
  HalfBlockLayout l = halfBlockLayout(COLS, LINES);
  if (!(l == halfLayout_)) {
    halfLayout_ = l;
    shownHalf_.clear();
    shownText_.clear();
    werase(stdscr);
  }
  std::vector<HalfCell> cells = halfBlockCells(renderGraphics(g), g.palette()[0], l.cols, l.rows,
                                               textPixels(g.textCells(), g.geometry()));
  auto drawCell = [&](size_t i) {
    const HalfCell& c = cells[i];
    wchar_t glyph[2] = {L' ', L'\0'};
    attr_t at = A_NORMAL;
    short pair = 0;
    if (richPairs_) {
      int fg = pictureColor(c.top), bg = pictureColor(c.bottom);
      if (fg != bg) glyph[0] = static_cast<wchar_t>(kUpperHalf);
      pair = graphicsPair(fg, bg);
    } else {
      int n = mode_ == ColorMode::Sixteen ? 16 : 8;
      HalfBlockGlyph h = halfBlockGlyph(nearestPcColor(c.top, n), nearestPcColor(c.bottom, n));
      if (!hiddenOf_[h.attr]) glyph[0] = static_cast<wchar_t>(h.glyph);
      at = attrOf_[h.attr];
      pair = picturePairOf_[h.attr];
    }
    cchar_t cc{};
    setcchar(&cc, glyph, at, pair, nullptr);
    int y = l.top + static_cast<int>(i) / l.cols, x = l.left + static_cast<int>(i) % l.cols;
    mvwadd_wch(stdscr, y, x, &cc);
  };
  bool all = shownHalf_.size() != cells.size();
  uint64_t restarts = pairRestarts_;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!all && cells[i] == shownHalf_[i]) continue;
    drawCell(i);
    // The pairs started again: the cells drawn before may have lost theirs.
    if (pairRestarts_ != restarts) {
      for (size_t k = 0; k < cells.size(); ++k) drawCell(k);
      break;
    }
  }
  shownHalf_ = cells;
  restarts = pairRestarts_;
  drawTextOverlay(g, l, drawCell);
  // The text's colours started the pairs again: everything anew, once.
  if (pairRestarts_ != restarts) {
    for (size_t k = 0; k < cells.size(); ++k) drawCell(k);
    drawTextOverlay(g, l, drawCell);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalFrontEnd::drawTextOverlay(const GraphicsScreen& g, const HalfBlockLayout& l,
                                       const std::function<void(size_t)>& drawCell) {
  std::vector<OverlayChar> text =
      halfBlockText(g.textCells(), g.geometry().rows, g.geometry().cols, l, COLS);
  // What the text covered before shows the picture again, unless text is there now.
  std::vector<bool> covered(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), false);
  auto index = [&](int y, int x) {
    return static_cast<size_t>(y) * static_cast<size_t>(COLS) + static_cast<size_t>(x);
  };
  for (const OverlayChar& o : text)
    if (o.y >= 0 && o.y < LINES && o.x >= 0 && o.x < COLS) covered[index(o.y, o.x)] = true;
  for (const OverlayChar& o : shownText_) {
    if (o.y < 0 || o.y >= LINES || o.x < 0 || o.x >= COLS || covered[index(o.y, o.x)]) continue;
    const int cy = o.y - l.top, cx = o.x - l.left;
    if (cy >= 0 && cy < l.rows && cx >= 0 && cx < l.cols)
      drawCell(static_cast<size_t>(cy) * static_cast<size_t>(l.cols) + static_cast<size_t>(cx));
    else
      mvwaddch(stdscr, o.y, o.x, ' ');
  }
  for (const OverlayChar& o : text) drawGraphicsChar(o, g.palette());
  shownText_ = std::move(text);
}

void TerminalFrontEnd::drawGraphicsChar(const OverlayChar& o, const Palette16& palette) {
  cchar_t cc = graphicsChar(o.ch, palette[static_cast<size_t>(o.colour & 15)], palette[0]);
  mvwadd_wch(stdscr, o.y, o.x, &cc);
}

cchar_t TerminalFrontEnd::graphicsChar(uint8_t ch, Rgb fg, Rgb background) {
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToCodePoint(ch)), L'\0'};
  attr_t at = A_NORMAL;
  short pair = 0;
  if (richPairs_) {
    pair = graphicsPair(pictureColor(fg), pictureColor(background));
  } else {
    int n = mode_ == ColorMode::Sixteen ? 16 : 8;
    auto attr =
        static_cast<uint8_t>((nearestPcColor(background, n) & 7) << 4 | nearestPcColor(fg, n));
    at = attrOf_[attr];
    pair = pairOf_[attr];
  }
  cchar_t cc{};
  setcchar(&cc, glyph, at, pair, nullptr);
  return cc;
}

void TerminalFrontEnd::presentGraphicsText(const GraphicsScreen& g) {
  const bool fresh = !graphicsShown_;
  startGraphics();
  std::vector<OverlayChar> text = halfBlockText(g.textCells(), g.geometry().rows, g.geometry().cols,
                                                halfBlockLayout(COLS, LINES), COLS);
  if (!fresh && text == shownText_) return;
  // The screen in the picture's background colour, as the text stands on it, where the
  // terminal clears in a colour (else that costs a blank for every cell).
  if (tigetflag("bce") > 0) {
    const cchar_t background = graphicsChar(' ', g.palette()[0], g.palette()[0]);
    wbkgrndset(stdscr, &background);
  }
  werase(stdscr);
  cchar_t plain{};
  wchar_t blank[2] = {L' ', L'\0'};
  setcchar(&plain, blank, A_NORMAL, 0, nullptr);
  wbkgrndset(stdscr, &plain);
  for (const OverlayChar& o : text) drawGraphicsChar(o, g.palette());
  shownText_ = std::move(text);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalFrontEnd::queue(const std::vector<Key>& keys) {
  for (const Key& k : keys)
    if (typed_.size() < kMaxTypedKeys) typed_.push_back(k);
}

void TerminalFrontEnd::take(int rc, wint_t ch) {
  if (rc == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      // ncurses repaints the resized screen at its next read: an image the terminal is in the
      // middle of goes first, or the repaint would land inside it and spoil it.
      out_.drain(true);
      resized_ = true;
    } else {
      queue(decoder_.feedKeyCode(static_cast<int>(ch)));
    }
  } else if (rc == OK) {
    queue(decoder_.feedChar(static_cast<char32_t>(ch), secondsNow()));
  }
  takeReplies();
}

void TerminalFrontEnd::readAvailable() {
  wtimeout(stdscr, 0);
  // Bounded, so a flood of input cannot keep the program from its work.
  for (int i = 0; i < 512; ++i) {
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) break;
    take(rc, ch);
  }
  queue(decoder_.idle(secondsNow()));
}

std::optional<Key> TerminalFrontEnd::peekKey() {
  checkSignal();
  if (!scripted_.empty() && !screenHidden()) return scripted_.front();
  if (typed_.empty()) readAvailable();
  // Keys typed while the notice hides the screen wait until the screen can be seen; after a
  // change of size they wait for the next frame, which shows the notice or the screen.
  if (typed_.empty() || screenHidden()) return std::nullopt;
  return typed_.front();
}

void TerminalFrontEnd::popKey() {
  if (!scripted_.empty() && !tooSmall_)
    scripted_.pop_front();
  else if (!typed_.empty())
    typed_.pop_front();
}

void TerminalFrontEnd::waitForInput(double seconds) {
  checkSignal();
  if ((!typed_.empty() || !scripted_.empty()) && !screenHidden()) return;
  double limit = std::max(0.0, seconds);
  if (double d = decoder_.deadline(); d >= 0)
    limit = std::min(limit, std::max(0.0, d - secondsNow()));
  wtimeout(stdscr, static_cast<int>(std::min(std::ceil(limit * 1000.0), 3600000.0)));
  wint_t ch = 0;
  int rc = wget_wch(stdscr, &ch);
  if (rc != ERR)
    take(rc, ch);
  else if (terminalHungUp())
    gEndSignal = SIGHUP;
  readAvailable();
  checkSignal();
}

void TerminalFrontEnd::discardTypedKeys() {
  // The terminal's replies may be among what was typed: they are read out of it, never dropped.
  readAvailable();
  if (answered_ || replyDeadline_ < 0) {
    flushinp();
    decoder_.reset();
  }
  typed_.clear();
}

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd(Clock& clock, const std::vector<Key>& typeAhead) {
  auto frontEnd = std::make_unique<TerminalFrontEnd>(clock);
  frontEnd->typeAhead(typeAhead);
  return frontEnd;
}

}  // namespace kirvo
