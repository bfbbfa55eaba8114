#include "app/framedlist.h"

namespace kirvo {

ListColours listColours(const Program& p) {
  return {p.ct(role::ScreenBackground), p.ct(role::Window), p.ct(role::ListColour)};
}

PopList framedPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                      int maxColumns, const char* position, int choice) {
  return framedList(std::move(title), rows, std::move(items), maxColumns, position, choice,
                    listColours(p));
}

}  // namespace kirvo
