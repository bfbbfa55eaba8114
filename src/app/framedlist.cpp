#include "app/framedlist.h"

namespace kirvo {

PopList framedPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                      int maxColumns, const char* position, int choice) {
  PopList list;
  list.title = std::move(title);
  list.rows = rows;
  list.n = static_cast<int>(items.size());
  list.maxColumns = maxColumns;
  list.items = std::move(items);
  list.alignment = 0;
  list.hotKeyMode = 0;
  list.fg = p.ct(role::ScreenBackground);
  list.bg = 7;
  list.titleFg = 15;
  list.titleBg = p.ct(role::Window);
  list.hotKeyFg = 7;
  list.position = position;
  list.frameStyle = 4;
  list.explode = 1;
  list.shadow = 1;
  list.choice = choice;
  return list;
}

}  // namespace kirvo
