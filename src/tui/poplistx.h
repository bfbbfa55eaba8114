// The pop-up list: items in a framed window of which the user picks one, by moving a
// highlight or by a hot key; or, with a negative choice, only shows the list.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace kirvo {

// The pop-up list's arguments, set by the caller before every call; the results come back in
// it. Item k (from 1) is items[k - 1].
struct PopList {
  std::string title;  // in; out: padded with blanks to the inner width, centred
  int rows = 1;       // items per column; lowered to n
  int n = 1;          // number of items, at least 1
  int maxColumns = 1;
  // With an alignment the items come back padded to the column width.
  std::vector<std::string> items;
  // 0 as given; 1 a block centred in the column; 2 each item centred; 3 each filled to the
  // column width. 0 on return, the items being aligned.
  int alignment = 0;
  int hotKeyMode = 0;  // 1: hot keys shown in their own colour
  // Character k picks item k, either case. Empty in mode 1: built from the items and returned.
  std::string hotKeys;
  int fg = 0;  // window colours
  int bg = 7;
  int titleFg = 0;
  int titleBg = 7;
  int hotKeyFg = 15;
  std::string position = "0";  // "RR:CC", or 0 middle, 1 top, 2 bottom
  int frameStyle = 4;          // MAKEW style 0-4; any other value becomes 4
  int explode = 0;             // for the first drawing; 0 on return
  int shadow = 0;
  // In: the item highlighted first (0 means 1); -k shows the list with item k and returns at
  // once. Out: the item chosen, or the position of the hot key pressed; 0 after Esc.
  int choice = 0;
  // With a negative choice: the list is shown with no item highlighted (for a value that
  // matches none of the items).
  bool noHighlight = false;
};

// Shows the list and returns the choice (also left in list.choice).
int POPLISTX(Machine& machine, PopList& list);

}  // namespace kirvo
