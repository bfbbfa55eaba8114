// The record browser: the points of the current storm one at a time, to step through, edit,
// insert before or delete. Changes stay in the track store until the browser is left with Esc.
#pragma once

#include "app/program.h"

namespace kirvo {

// The "Edit" choice of the storm utility menu.
void browseStorm(Program& program);

// The text of the row 24 key line (80 characters).
inline constexpr const char* kBrowseKeysLine =
    "         Select Record using <UP ARROW>, <DOWN ARROW>, <HOME>, or <END>         ";
inline constexpr const char* kBrowseActionsLine =
    "<ESC> to END, <ENTER> to EDIT, <INS> Insert Record Before, <DEL> Delete Record";

}  // namespace kirvo
