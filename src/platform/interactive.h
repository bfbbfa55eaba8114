// Whether the program was started in a terminal, for the choice of a front end.
#pragma once

namespace kirvo {

// True when standard input and standard output are both a terminal.
bool startedInTerminal();

}  // namespace kirvo
