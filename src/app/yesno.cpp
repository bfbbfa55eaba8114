#include "app/yesno.h"

#include "app/framedlist.h"

namespace kirvo {

int askYesNo(Program& p, const std::string& title, const char* position, int choice) {
  PopList list = yesNoList(title, position, choice, listColours(p));
  return POPLISTX(p.machine, list);
}

}  // namespace kirvo
