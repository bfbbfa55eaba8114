// One field of a multi-field form, edited with FENTRY in the colours every form of the program
// uses: text in light grey on `bg`, the field's current text shown as its default.
#pragma once

#include <string>

#include "platform/machine.h"

namespace kirvo {

// A number as a form field shows it, `places` long: its data-file form (no sign place, a
// minus sign kept), padded with blanks or cut.
std::string formNumber(float x, int places);
std::string formNumber(long x, int places);

// Edits `text` (padded or cut to `places`) at (row, column) with the type and, for "S" types,
// the mask. The text takes the result unless Esc ended the field. Returns the exit code.
int editFormField(Machine& machine, int row, int column, int places, const char* type,
                  std::string& text, int bg, const char* mask = "");

}  // namespace kirvo
