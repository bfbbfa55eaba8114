#include "tui/poplists.h"

namespace kirvo {

namespace {

PopList listOf(std::string title, int rows, std::vector<std::string> items, int maxColumns,
               std::string position, int choice) {
  PopList list;
  list.title = std::move(title);
  list.rows = rows;
  list.n = static_cast<int>(items.size());
  list.maxColumns = maxColumns;
  list.items = std::move(items);
  list.position = std::move(position);
  list.choice = choice;
  return list;
}

// Items and title in `text` on grey, hot keys in their own colour.
void plainColours(PopList& list, const ListColours& colours) {
  list.fg = colours.text;
  list.bg = 7;
  list.titleFg = colours.text;
  list.titleBg = 7;
  list.hotKeyFg = colours.hotKey;
}

// The framed look of the map's and the search's lists: items on grey under a title in the
// window's colour, exploding open with a shadow. PopList and TagList share these members.
template <typename List>
void framedLook(List& list, const ListColours& colours) {
  list.fg = colours.text;
  list.bg = 7;
  list.titleFg = 15;
  list.titleBg = colours.window;
  list.explode = 1;
  list.shadow = 1;
}

}  // namespace

PopList framedList(std::string title, int rows, std::vector<std::string> items, int maxColumns,
                   std::string position, int choice, const ListColours& colours) {
  PopList list =
      listOf(std::move(title), rows, std::move(items), maxColumns, std::move(position), choice);
  framedLook(list, colours);
  list.hotKeyFg = 7;
  list.frameStyle = 4;
  return list;
}

PopList yesNoList(std::string title, std::string position, int choice, const ListColours& colours) {
  PopList list = listOf(std::move(title), 1, {kYesNoAnswers[0], kYesNoAnswers[1]}, 2,
                        std::move(position), choice);
  list.alignment = 2;
  list.hotKeyMode = 1;
  list.hotKeys = "YN";
  plainColours(list, colours);
  list.frameStyle = 0;
  return list;
}

PopList menuList(std::string title, std::vector<std::string> items, std::string hotKeys,
                 std::string position, int choice, const ListColours& colours) {
  const int n = static_cast<int>(items.size());
  PopList list = listOf(std::move(title), n, std::move(items), 1, std::move(position), choice);
  list.alignment = 1;
  list.hotKeyMode = 1;
  list.hotKeys = std::move(hotKeys);
  plainColours(list, colours);
  list.frameStyle = 4;
  list.explode = 1;
  list.shadow = 1;
  return list;
}

TagList framedTagList(std::string title, int rows, int maxColumns, std::vector<std::string> names,
                      std::vector<int16_t> tags, std::string position, const ListColours& colours) {
  TagList list;
  list.title = std::move(title);
  list.rows = rows;
  list.n = static_cast<int>(names.size());
  list.maxColumns = maxColumns;
  list.names = std::move(names);
  list.tags = std::move(tags);
  framedLook(list, colours);
  list.tagFg = colours.hotKey;
  list.position = std::move(position);
  return list;
}

}  // namespace kirvo
