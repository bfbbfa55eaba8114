// Text from outside files made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kirvo {

// The text with every control character written as "\x1b" (lower-case hex): the C0 controls
// but the tab, DEL, the C1 controls a UTF-8 terminal obeys (U+0080 to U+009F), and every byte
// that is not part of well-formed UTF-8. A backslash stays as it is. Meant for messages that
// quote names and fields read from input files.
std::string printableText(std::string_view text);

}  // namespace kirvo
