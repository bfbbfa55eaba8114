#include "app/yesno.h"

#include "tui/poplistx.h"

namespace kirvo {

int askYesNo(Program& p, const std::string& title, const char* position, int choice) {
  PopList list;
  list.title = title;
  list.rows = 1;
  list.n = 2;
  list.maxColumns = 2;
  list.items = {kYesNoAnswers[0], kYesNoAnswers[1]};
  list.alignment = 2;
  list.hotKeyMode = 1;
  list.hotKeys = "YN";
  list.fg = p.ct(11);
  list.bg = 7;
  list.titleFg = p.ct(11);
  list.titleBg = 7;
  list.hotKeyFg = p.ct(19);
  list.position = position;
  list.frameStyle = 0;
  list.explode = 0;
  list.shadow = 0;
  list.choice = choice;
  return POPLISTX(p.machine, list);
}

}  // namespace kirvo
