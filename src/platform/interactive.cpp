#include "platform/interactive.h"

#include <unistd.h>

namespace kirvo {

bool startedInTerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace kirvo
