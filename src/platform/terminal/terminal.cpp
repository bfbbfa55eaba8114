#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/cellstyle.h"
#include "platform/terminal/keydecoder.h"
#include "platform/terminal/sizenotice.h"

namespace kirvo {

namespace {

// Signal handlers and exit hooks reach the terminal through these: there is one terminal, so
// there is at most one terminal front end at a time.
volatile std::sig_atomic_t gEndSignal = 0;  // SIGINT, SIGTERM or SIGHUP, once one arrived
volatile std::sig_atomic_t gActive = 0;     // ncurses holds the terminal
termios gShellTermios{};                    // the terminal as we found it
bool gHaveShellTermios = false;
char gRestoreText[512];  // what puts the terminal's screen back, written from a signal handler
size_t gRestoreLength = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction gOldEnd[std::size(kEndSignals)];
struct sigaction gOldFatal[std::size(kFatalSignals)];
std::terminate_handler gOldTerminate = nullptr;

void onEndSignal(int sig) {
  gEndSignal = sig;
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

// For ways out that skip the front end's destructor (exit, std::terminate).
void endCursesIfActive() {
  if (!gActive) return;
  gActive = 0;
  curs_set(1);
  endwin();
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
  sa.sa_handler = onFatalSignal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &sa, &gOldFatal[i]);
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(endCursesIfActive) == 0;
  gOldTerminate = std::set_terminate(onTerminate);
}

void removeHandlers() {
  for (size_t i = 0; i < std::size(kEndSignals); ++i)
    sigaction(kEndSignals[i], &gOldEnd[i], nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
  std::set_terminate(gOldTerminate);
}

void appendCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(s);
  if (gRestoreLength + n > sizeof gRestoreText) return;
  std::memcpy(gRestoreText + gRestoreLength, s, n);
  gRestoreLength += n;
}

// True once the terminal hung up (its window closed): reads then fail at once, so without this
// check a wait for a key would spin.
bool terminalHungUp() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes the terminal; throws std::runtime_error when it cannot.
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present(Display& display) override;
  std::optional<Key> peekKey() override;
  void popKey() override;
  void waitForInput(double seconds) override;
  void discardTypedKeys() override;
  void beep() override { ::beep(); }
  // The terminal has no tones: the bell stands for one, and the machine waits out its length.
  void tone(double /*hz*/, double /*ticks*/) override { ::beep(); }

 private:
  static constexpr size_t kMaxTypedKeys = 256;

  void setUpColors();
  void checkSignal() const;
  void readAvailable();
  void take(int rc, wint_t ch);
  void queue(const std::vector<Key>& keys);
  void layOut();
  void drawRun(int row, int col, int count, const TextScreen& s);
  void placeCursor(const TextScreen& s);

  SCREEN* screen_ = nullptr;
  ColorMode mode_ = ColorMode::Mono;
  std::array<attr_t, 256> attrOf_{};  // by attribute byte
  std::array<short, 256> pairOf_{};
  std::array<bool, 256> hiddenOf_{};
  std::deque<Key> typed_;
  KeyDecoder decoder_;
  std::array<Cell, TextScreen::kCells> shown_{};  // what the terminal shows, when shownValid_
  bool shownValid_ = false;
  bool resized_ = true;
  bool tooSmall_ = false;
  int laidOutRows_ = 0, laidOutCols_ = 0;
  int top_ = 0, left_ = 0;  // where row 1, column 1 is on the terminal
  int cursorVisibility_ = -1;
};

TerminalFrontEnd::TerminalFrontEnd() {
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
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    removeHandlers();
    throw std::runtime_error(std::string("cannot start the terminal of type \"") + term + "\"");
  }
  gActive = 1;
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
}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (gActive) {
    gActive = 0;
    curs_set(1);
    endwin();
  }
  delscreen(screen_);
  removeHandlers();
  gEndSignal = 0;
}

void TerminalFrontEnd::setUpColors() {
  if (has_colors() && start_color() == OK) mode_ = chooseColorMode(COLORS, COLOR_PAIRS);
  for (int p = 1; p <= pairCount(mode_); ++p) {
    PairColors c = pairColors(p, mode_);
    init_pair(static_cast<short>(p), static_cast<short>(terminalColor(c.fg, mode_)),
              static_cast<short>(terminalColor(c.bg, mode_)));
  }
  for (int a = 0; a < 256; ++a) {
    CellStyle s = cellStyle(static_cast<uint8_t>(a), mode_);
    attr_t at = A_NORMAL;
    if (s.bold) at |= A_BOLD;
    if (s.dim) at |= A_DIM;
    if (s.blink) at |= A_BLINK;
    if (s.reverse) at |= A_REVERSE;
    attrOf_[static_cast<size_t>(a)] = at;
    pairOf_[static_cast<size_t>(a)] = static_cast<short>(s.pair);
    hiddenOf_[static_cast<size_t>(a)] = s.hidden;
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
  TextScreen& s = display.text;
  if (resized_ || LINES != laidOutRows_ || COLS != laidOutCols_) {
    resized_ = false;
    layOut();
  }
  if (tooSmall_) {
    s.takeChanges();
    s.takeCursorChange();
    return;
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

void TerminalFrontEnd::queue(const std::vector<Key>& keys) {
  for (const Key& k : keys)
    if (typed_.size() < kMaxTypedKeys) typed_.push_back(k);
}

void TerminalFrontEnd::take(int rc, wint_t ch) {
  if (rc == KEY_CODE_YES) {
    if (ch == KEY_RESIZE)
      resized_ = true;
    else
      queue(decoder_.feedKeyCode(static_cast<int>(ch)));
  } else if (rc == OK) {
    queue(decoder_.feedChar(static_cast<char32_t>(ch), secondsNow()));
  }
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
  if (typed_.empty()) readAvailable();
  // Keys typed while the notice hides the screen wait until the screen can be seen.
  if (typed_.empty() || tooSmall_) return std::nullopt;
  return typed_.front();
}

void TerminalFrontEnd::popKey() {
  if (!typed_.empty()) typed_.pop_front();
}

void TerminalFrontEnd::waitForInput(double seconds) {
  checkSignal();
  if (!typed_.empty() && !tooSmall_) return;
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
  flushinp();
  typed_.clear();
  decoder_.reset();
}

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd() {
  return std::make_unique<TerminalFrontEnd>();
}

}  // namespace kirvo
