// The terminal front end (ncursesw): the text screen in a real terminal.
#pragma once

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/hostconfig.h"

namespace kirvo {

// Takes over the terminal until the front end is destroyed; throws std::runtime_error when
// standard input or output is not a usable terminal. `host` describes the terminal and the
// user's choice of images. The keys of `typeAhead` are read before any typed on the keyboard.
// Frames are timed on `clock` (the machine's), which must outlive the front end.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd(Clock& clock, const HostConfig& host,
                                               const std::vector<Key>& typeAhead = {});

// Set when SIGINT, SIGTERM or SIGHUP arrived: the terminal front end ends the run at the next
// key read by throwing TerminalSignal.
struct TerminalSignal {
  int signal;
};

}  // namespace kirvo
