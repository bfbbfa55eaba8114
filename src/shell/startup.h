// From start-up to the end of the program.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace kirvo {

// Runs the program on the machine with the command tail (the text after the program name).
// Returns when the user returns to DOS.
void runKirvo(Machine& machine, std::string_view commandTail);

struct Program;
// Start-up up to the main menu: the program's state made, settings loaded, colours set, the
// title screen shown in its graphics mode, F1 armed, and the wait of the title screen; ends in
// the text mode. False when the machine has no graphics mode at all: the user has been told and
// the program ends.
bool startProgram(Program& program, std::string_view commandTail);

// True when the tail holds the switch ("/M", "/S") anywhere, in either case.
bool hasSwitch(std::string_view commandTail, char letter);

}  // namespace kirvo
