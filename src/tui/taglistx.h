// The tag list: items in a framed window, laid out in columns, of which the user tags several.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace kirvo {

// The tag list's arguments, set by the caller before every call; the results come back in it.
// Item k (from 1) is names[k - 1] with its tag tags[k - 1]: 0 untagged, else its order number.
struct TagList {
  std::string title;  // in; out: padded with blanks to the inner width, centred
  int rows = 1;       // items per column; lowered to n
  int n = 1;          // number of items, at least 1
  int maxColumns = 1;
  int maxTags = 0;   // 0: no limit
  int tagCount = 0;  // tagged items; kept in step with the tags
  std::vector<std::string> names;
  std::vector<int16_t> tags;
  int fg = 0;  // window colours
  int bg = 7;
  int titleFg = 15;  // the title row and the " Max. Items Tagged " notice
  int titleBg = 0;
  int tagFg = 15;              // tagged items
  std::string position = "0";  // "RR:CC", or 0 middle, 1 top, 2 bottom
  int explode = 0;             // for the first drawing; 0 on return
  int shadow = 0;
  int numbered = 0;  // non-zero: tags show their order number
};

// Lets the user tag and untag items until Enter or Esc.
void TAGLISTX(Machine& machine, TagList& list);

}  // namespace kirvo
