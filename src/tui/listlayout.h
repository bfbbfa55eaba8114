// What the two list selectors (POPLISTX, TAGLISTX) share: the layout in columns, the
// placement of the window, the page of items shown, the cursor and paging keys with their
// sounds, and the scroll markers.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tui/textrect.h"

namespace kirvo {

// The widest inside a list window may have.
constexpr int listWidthLimit(int shadow) {
  return shadow != 0 ? 76 : 78;
}

// The attribute of a colour pair as the lists compute it.
constexpr int listAttr(int fg, int bg) {
  return ((bg & 7) * 16 + fg) & 0xFF;
}

// Columns the items need: n \ rows, plus 1 when n is not a multiple of rows.
int columnsNeeded(int n, int rows);

// Columns shown, for items of maxLen characters taking itemWidth cells each with `gap` cells
// between two columns: 1 when maxLen > 37, else the fewest of maxColumns, the columns needed
// and the most that fit the width limit.
int listColumns(int n, int rows, int maxColumns, int maxLen, int itemWidth, int gap, int shadow);

// The title centred in a field of `width` blanks.
std::string centredTitle(std::string_view title, int width);

// The inside of a window of rows + 2 inner rows and `width` columns. A position holding ":"
// reads as row (first two characters) and column (last two); the frame's top line is on that
// row. Otherwise its value 1 puts the window at the top, 2 at the bottom and anything else in
// the middle, each at column `centredLeft`.
TextRect placeList(std::string_view position, int rows, int width, int shadow, int centredLeft);

// The items shown and the highlighted one, item numbers from 1. The page shows items
// first ... first + rows * columns - 1 column by column.
struct ListPage {
  int n = 1;
  int rows = 1;
  int columns = 1;
  int first = 1;
  int current = 1;

  int perPage() const { return rows * columns; }
  // The first item of the last page.
  int lastFirst() const { return (columnsNeeded(n, rows) - columns) * rows + 1; }
  bool itemsFollow() const { return first + perPage() - 1 < n; }
  // Where an item of the page is: its row 1 ... rows and its column from 0.
  int rowOf(int item) const { return (item - first) % rows + 1; }
  int columnOf(int item) const { return (item - first) / rows; }
  // Highlights `item`; the page starts at 1 unless the item lies beyond it, then the item's
  // column is the last one shown.
  void startAt(int item);
};

// The error sound: 1000 Hz for 1 tick, 1500 Hz for 2, 500 Hz for 1.
void listErrorSound(Machine& machine);

// Cursor keys, Home, End, page up and page down move the highlight and the page, with their
// sounds. Returns false when the key is not one of them.
bool moveInList(Machine& machine, ListPage& page, const Key& key);

// After a move: the whole window when the page changed, else the old item and the new one.
template <class DrawWhole, class DrawItem>
void redrawAfterMove(const ListPage& before, const ListPage& after, DrawWhole drawWhole,
                     DrawItem drawItem) {
  if (after.first != before.first) {
    drawWhole();
  } else if (after.current != before.current) {
    drawItem(before.current, false);
    drawItem(after.current, true);
  }
}

// " ▲ " at (upRow, upCol) when the page does not start at item 1 and " ▼ " at (downRow,
// downCol) when items follow the page; three line characters in their places otherwise.
void drawScrollMarkers(TextScreen& screen, const ListPage& page, int upRow, int upCol, int downRow,
                       int downCol, char line, int attr);

}  // namespace kirvo
