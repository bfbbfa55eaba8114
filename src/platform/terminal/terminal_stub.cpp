#include <stdexcept>

#include "platform/terminal/terminal.h"

namespace kirvo {
std::unique_ptr<FrontEnd> makeTerminalFrontEnd() {
  throw std::runtime_error("the terminal front end is not built yet");
}
}  // namespace kirvo
