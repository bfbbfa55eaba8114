// Text from outside (file names, names read from files) made safe to print in a message: a
// control character would act on the user's terminal, so each is shown as \xNN instead.
#pragma once

#include <string>
#include <string_view>

namespace kirvo {

// The bytes below 0x20, 0x7f, and the C1 controls (U+0080 to U+009F as UTF-8, and alone)
// as "\x1b"; every other byte as it is.
std::string withControlsEscaped(std::string_view text);

}  // namespace kirvo
