// The pop-up lists the screens use, built in one place: the framed list, the YES/NO question,
// the menu, and the framed tag list. Each returns the arguments ready for POPLISTX or
// TAGLISTX; a caller changes what differs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tui/poplistx.h"
#include "tui/taglistx.h"

namespace kirvo {

inline const std::array<std::string, 2> kYesNoAnswers = {"YES", "NO"};

// The three colours the lists take from the screens' colour table.
struct ListColours {
  int text = 0;     // the items (and the plain lists' title) on grey
  int window = 7;   // the framed list's title background
  int hotKey = 15;  // the hot key letters
};

// Items in `text` on grey, the title white on `window`, double top and bottom frame opening
// from the centre with a shadow, no hot keys; at `position` ("RR:CC", or "0" for the middle),
// opening on item `choice`.
PopList framedList(std::string title, int rows, std::vector<std::string> items, int maxColumns,
                   std::string position, int choice, const ListColours& colours);

// YES and NO side by side, each centred, with the hot keys Y and N, in `text` on grey with no
// frame lines.
PopList yesNoList(std::string title, std::string position, int choice, const ListColours& colours);

// The items in one column, centred as a block, with hot keys in their own colour, in `text` on
// grey, double top and bottom frame opening from the centre with a shadow.
PopList menuList(std::string title, std::vector<std::string> items, std::string hotKeys,
                 std::string position, int choice, const ListColours& colours);

// Items in `text` on grey with their tags, the title white on `window`, tagged items in
// `hotKey`, opening from the centre with a shadow; no limit on the tags, none counted yet.
TagList framedTagList(std::string title, int rows, int maxColumns, std::vector<std::string> names,
                      std::vector<int16_t> tags, std::string position, const ListColours& colours);

}  // namespace kirvo
