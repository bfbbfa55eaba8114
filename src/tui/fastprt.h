// Fast text output: a text in one attribute straight into the screen cells, the cursor left
// where it is.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/textscreen.h"

namespace kirvo {

// Writes the text from (row, col) on; past column 80 it goes on in the next row, and cells
// past the end of the screen are dropped.
void FASTPRT(TextScreen& screen, std::string_view text, int row, int col, int attribute);
// Centred on the row: column = 40.5 - len/2 rounded, a half to even.
void FASTPRTC(TextScreen& screen, std::string_view text, int row, int attribute);
// The last character in the right column.
void FASTPRTR(TextScreen& screen, std::string_view text, int row, int rightCol, int attribute);

// The column at which FASTPRTC starts a text of `length` characters.
int centredColumn(int length);

}  // namespace kirvo
