#include "platform/terminal/textpresenter.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/sizenotice.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

void TextPresenter::hideCursor() {
  curs_set(0);
  cursorVisibility_ = 0;
}

void TextPresenter::showSizeNotice() {
  std::vector<std::string> lines = sizeNoticeLines(COLS, LINES);
  int y = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (const std::string& l : lines) {
    if (y >= LINES) break;
    mvwaddstr(stdscr, y++, std::max(0, (COLS - static_cast<int>(l.size())) / 2), l.c_str());
  }
  hideCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TextPresenter::drawRun(int row, int col, int count, const TextScreen& s) {
  std::array<cchar_t, TextScreen::kCols> run{};
  for (int i = 0; i < count; ++i) {
    const Cell& cell = s.at(row, col + i);
    const AttrLook& look = colors_.looks[cell.attr];
    wchar_t glyph[2] = {look.hidden ? L' ' : static_cast<wchar_t>(cp437ToCodePoint(cell.ch)),
                        L'\0'};
    setcchar(&run[static_cast<size_t>(i)], glyph, look.attrs, look.pair, nullptr);
    shown_[static_cast<size_t>((row - 1) * TextScreen::kCols + col - 1 + i)] = cell;
  }
  mvwadd_wchnstr(stdscr, top_ + row - 1, left_ + col - 1, run.data(), count);
}

void TextPresenter::placeCursor(const TextScreen& s) {
  int visibility = s.cursorVisible() ? 1 : 0;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  int col = std::min(s.cursorCol(), TextScreen::kCols);
  wmove(stdscr, top_ + s.cursorRow() - 1, left_ + col - 1);
}

void TextPresenter::present(TextScreen& s) {
  if (shownValid_ && !s.anyChanges()) return;
  uint32_t rows = s.takeChanges();
  s.takeCursorChange();
  if (!shownValid_) rows = (1u << TextScreen::kRows) - 1;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    if (!(rows & (1u << (r - 1)))) continue;
    // Runs of cells that differ from what is shown.
    for (int c = 1; c <= TextScreen::kCols;) {
      auto differs = [&](int col) {
        return !shownValid_ ||
               shown_[static_cast<size_t>((r - 1) * TextScreen::kCols + col - 1)] != s.at(r, col);
      };
      if (!differs(c)) {
        ++c;
        continue;
      }
      int end = c;
      while (end <= TextScreen::kCols && differs(end)) ++end;
      drawRun(r, c, end - c, s);
      c = end;
    }
  }
  shownValid_ = true;
  placeCursor(s);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace kirvo
