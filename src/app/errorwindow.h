// The framed error window of every screen: white on the error colour, its lines centred in
// ColorTable[5], "Press any Key to Continue" below them; it waits for a key.
#pragma once

#include <string_view>

#include "app/program.h"

namespace kirvo {

// Up to three lines, on rows 13 to 15, then the continue prompt on row 16.
void showErrorWindow(Program& program, std::string_view line1, std::string_view line2 = {},
                     std::string_view line3 = {});

}  // namespace kirvo
