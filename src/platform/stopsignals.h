// A command stopped by an interrupt, a termination or a hang-up: the signal is caught, so that
// the command stops between two pieces of work and removes what it left unfinished, and then
// ends the program by the same signal, as the shell expects.
#pragma once

#include <atomic>

namespace kirvo {

// Catches the three signals from now on, and makes a write past the file-size limit fail
// instead of ending the program. The flag is set once one of the signals has come.
const std::atomic<bool>& catchStopSignals();

// Ends the program by the signal caught; returns when none has come.
void endByStopSignal();

}  // namespace kirvo
