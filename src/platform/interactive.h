// Whether the program was started in a terminal, for the choice of a front end, and whether
// its errors go to one, for a command's progress count.
#pragma once

namespace kirvo {

// True when standard input and standard output are both a terminal.
bool startedInTerminal();

// True when standard error is a terminal.
bool standardErrorIsTerminal();

}  // namespace kirvo
