// The terminal session: the terminal's modes as the shell left them and as the program needs
// them, the signals that end, stop or crash the program, and what puts the terminal back on
// every way out. There is one terminal, so there is at most one session at a time.
#pragma once

#include <csignal>

namespace kirvo {

class OutputQueue;

// Takes the terminal of type `term` (TERM), described by the richer type `xtermVersion`,
// `colorTerm` and `mlterm` name when this machine knows it: the locale's character set, the
// shell's terminal modes saved, the signal handlers (ours before ncurses starts, so ncurses
// leaves SIGINT and SIGTERM to us), ncurses and the keys as the program reads them. Throws
// std::runtime_error when standard input or output is not a terminal, a session is open or
// ncurses cannot start.
void beginSession(const char* term, const char* xtermVersion, const char* colorTerm,
                  const char* mlterm);
// What puts the terminal's screen back from a signal handler: the capabilities ncurses would
// send on its way out, and the user's Alt key setting.
void setRestoreText();
// The session ends: what `out` holds goes first (dropped at once when a signal ended the
// run), then the screen and modes are given back and the handlers go.
void endSession(OutputQueue& out);

// SIGINT, SIGTERM or SIGHUP, once one arrived; 0 before.
int endSignal();
// The terminal hung up: the run ends as on SIGHUP.
void endOnHangUp();
// True once after the program went on after a stop (Ctrl-Z, fg).
bool takeResumed();
// Waits for the terminal end when one of these is set.
const volatile std::sig_atomic_t* endSignalFlag();
const volatile std::sig_atomic_t* resumedFlag();

// True once the terminal hung up (its window closed): reads then fail at once, so without this
// check a wait for a key would spin.
bool terminalHungUp();

}  // namespace kirvo
