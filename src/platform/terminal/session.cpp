#include "platform/terminal/session.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/terminal/altkeys.h"
#include "platform/terminal/outputqueue.h"
#include "platform/terminal/pccolors.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

namespace {

// Signal handlers and exit hooks reach the terminal through these.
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
SCREEN* gScreen = nullptr;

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

}  // namespace

void beginSession(const char* term, const char* xtermVersion, const char* colorTerm,
                  const char* mlterm) {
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
  installHandlers();
  if (term == nullptr || *term == '\0') {
    removeHandlers();
    throw std::runtime_error("TERM is not set, so the terminal cannot be used");
  }
  // A terminal that has more colours than its TERM says is described by the richer type,
  // when this machine knows it.
  std::string richer = colorTerminalType(term, xtermVersion, colorTerm, mlterm);
  gScreen = nullptr;
  if (richer != term) gScreen = newterm(richer.c_str(), stdout, stdin);
  if (gScreen == nullptr) gScreen = newterm(nullptr, stdout, stdin);
  if (gScreen == nullptr) {
    removeHandlers();
    throw std::runtime_error(std::string("cannot start the terminal of type \"") + term + "\"");
  }
  gActive = 1;
  gResumed = 0;
  installStopHandler();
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
}

void setRestoreText() {
  gRestoreLength = 0;
  for (const char* cap : {"rmkx", "sgr0", "cnorm", "rmcup"}) appendCapability(cap);
  appendRestoreText(kAltSendsEscRestore);
}

void endSession(OutputQueue& out) {
  if (gEndSignal) {
    // Ended by a signal: at once. What the terminal has not read is dropped, an image it is
    // inside is ended, then the screen is given back.
    tcflush(STDOUT_FILENO, TCOFLUSH);
    out.abandon();
    writeText(kStringTerminator, sizeof kStringTerminator - 1);
  } else {
    // An image still on its way goes before the terminal is given back, unless it will not go.
    out.drain(true, 2);
  }
  if (gStopInstalled) sigaction(SIGTSTP, &gCursesStop, nullptr);
  gStopInstalled = false;
  endCursesIfActive();
  delscreen(gScreen);
  gScreen = nullptr;
  removeHandlers();
  gEndSignal = 0;
}

int endSignal() {
  return gEndSignal;
}

void endOnHangUp() {
  gEndSignal = SIGHUP;
}

bool takeResumed() {
  if (!gResumed) return false;
  gResumed = 0;
  return true;
}

const volatile std::sig_atomic_t* endSignalFlag() {
  return &gEndSignal;
}
const volatile std::sig_atomic_t* resumedFlag() {
  return &gResumed;
}

bool terminalHungUp() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace kirvo
