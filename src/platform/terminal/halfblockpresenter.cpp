#include "platform/terminal/halfblockpresenter.h"

#include "platform/cp437.h"
#include "platform/render.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

short HalfBlockPresenter::picturePair(int fg, int bg) {
  PicturePairs::Given g = pairs_.pair(fg, bg);
  if (g.fresh) init_extended_pair(g.pair, fg, bg);
  return g.pair;
}

namespace {

// A character of the graphics text in `fg` on `background`.
cchar_t graphicsChar(uint8_t ch, Rgb fg, Rgb background, const TerminalColors& colors,
                     const std::function<short(int, int)>& picturePair) {
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToCodePoint(ch)), L'\0'};
  attr_t at = A_NORMAL;
  short pair = 0;
  if (colors.richPairs) {
    pair = picturePair(colors.pictureColor(fg), colors.pictureColor(background));
  } else {
    int n = colors.mode == ColorMode::Sixteen ? 16 : 8;
    auto attr =
        static_cast<uint8_t>((nearestPcColor(background, n) & 7) << 4 | nearestPcColor(fg, n));
    at = colors.looks[attr].attrs;
    pair = colors.looks[attr].pair;
  }
  cchar_t cc{};
  setcchar(&cc, glyph, at, pair, nullptr);
  return cc;
}

}  // namespace

void HalfBlockPresenter::draw(const GraphicsScreen& g) {
  HalfBlockLayout l = halfBlockLayout(COLS, LINES);
  if (!(l == layout_)) {
    layout_ = l;
    shownHalf_.clear();
    shownText_.clear();
    werase(stdscr);
  }
  std::vector<HalfCell> cells = halfBlockCells(renderGraphics(g), g.palette()[0], l.cols, l.rows,
                                               textPixels(g.textCells(), g.geometry()));
  auto drawCell = [&](size_t i) {
    const HalfCell& c = cells[i];
    wchar_t glyph[2] = {L' ', L'\0'};
    attr_t at = A_NORMAL;
    short pair = 0;
    if (colors_.richPairs) {
      int fg = colors_.pictureColor(c.top), bg = colors_.pictureColor(c.bottom);
      if (fg != bg) glyph[0] = static_cast<wchar_t>(kUpperHalf);
      pair = picturePair(fg, bg);
    } else {
      int n = colors_.mode == ColorMode::Sixteen ? 16 : 8;
      HalfBlockGlyph h = halfBlockGlyph(nearestPcColor(c.top, n), nearestPcColor(c.bottom, n));
      const AttrLook& look = colors_.looks[h.attr];
      if (!look.hidden) glyph[0] = static_cast<wchar_t>(h.glyph);
      at = look.attrs;
      pair = look.picturePair;
    }
    cchar_t cc{};
    setcchar(&cc, glyph, at, pair, nullptr);
    int y = l.top + static_cast<int>(i) / l.cols, x = l.left + static_cast<int>(i) % l.cols;
    mvwadd_wch(stdscr, y, x, &cc);
  };
  bool all = shownHalf_.size() != cells.size();
  uint64_t restarts = pairs_.restarts();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!all && cells[i] == shownHalf_[i]) continue;
    drawCell(i);
    // The pairs started again: the cells drawn before may have lost theirs.
    if (pairs_.restarts() != restarts) {
      for (size_t k = 0; k < cells.size(); ++k) drawCell(k);
      break;
    }
  }
  shownHalf_ = cells;
  restarts = pairs_.restarts();
  drawTextOverlay(g, l, drawCell);
  // The text's colours started the pairs again: everything anew, once.
  if (pairs_.restarts() != restarts) {
    for (size_t k = 0; k < cells.size(); ++k) drawCell(k);
    drawTextOverlay(g, l, drawCell);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void HalfBlockPresenter::drawTextOverlay(const GraphicsScreen& g, const HalfBlockLayout& l,
                                         const std::function<void(size_t)>& drawCell) {
  std::vector<OverlayChar> text =
      halfBlockText(g.textCells(), g.geometry().rows, g.geometry().cols, l, COLS);
  // What the text covered before shows the picture again, unless text is there now.
  std::vector<bool> covered(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), false);
  auto index = [&](int y, int x) {
    return static_cast<size_t>(y) * static_cast<size_t>(COLS) + static_cast<size_t>(x);
  };
  for (const OverlayChar& o : text)
    if (o.y >= 0 && o.y < LINES && o.x >= 0 && o.x < COLS) covered[index(o.y, o.x)] = true;
  for (const OverlayChar& o : shownText_) {
    if (o.y < 0 || o.y >= LINES || o.x < 0 || o.x >= COLS || covered[index(o.y, o.x)]) continue;
    const int cy = o.y - l.top, cx = o.x - l.left;
    if (cy >= 0 && cy < l.rows && cx >= 0 && cx < l.cols)
      drawCell(static_cast<size_t>(cy) * static_cast<size_t>(l.cols) + static_cast<size_t>(cx));
    else
      mvwaddch(stdscr, o.y, o.x, ' ');
  }
  for (const OverlayChar& o : text) drawChar(o, g.palette());
  shownText_ = std::move(text);
}

void HalfBlockPresenter::drawChar(const OverlayChar& o, const Palette16& palette) {
  cchar_t cc = graphicsChar(o.ch, palette[static_cast<size_t>(o.colour & 15)], palette[0], colors_,
                            [this](int fg, int bg) { return picturePair(fg, bg); });
  mvwadd_wch(stdscr, o.y, o.x, &cc);
}

void HalfBlockPresenter::drawTextOnly(const GraphicsScreen& g, bool fresh) {
  std::vector<OverlayChar> text = halfBlockText(g.textCells(), g.geometry().rows, g.geometry().cols,
                                                halfBlockLayout(COLS, LINES), COLS);
  if (!fresh && text == shownText_) return;
  // The screen in the picture's background colour, as the text stands on it, where the
  // terminal clears in a colour (else that costs a blank for every cell).
  if (tigetflag("bce") > 0) {
    const cchar_t background = graphicsChar(' ', g.palette()[0], g.palette()[0], colors_,
                                            [this](int fg, int bg) { return picturePair(fg, bg); });
    wbkgrndset(stdscr, &background);
  }
  werase(stdscr);
  cchar_t plain{};
  wchar_t blank[2] = {L' ', L'\0'};
  setcchar(&plain, blank, A_NORMAL, 0, nullptr);
  wbkgrndset(stdscr, &plain);
  for (const OverlayChar& o : text) drawChar(o, g.palette());
  shownText_ = std::move(text);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace kirvo
