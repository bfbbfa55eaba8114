#include "platform/terminal/colorpairs.h"

#include <climits>

#include "platform/terminal/halfblocks.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

static_assert(sizeof(attr_t) <= sizeof(uint32_t));

int TerminalColors::pictureColor(Rgb c) const {
  if (pictureSource != PcColorSource::Direct) return nearestTerminalColor(c, colors);
  // Values below 8 stand for the terminal's first colours: the darkest are its black.
  const int v = c.r << 16 | c.g << 8 | c.b;
  return v < 8 ? 0 : v;
}

TerminalColors setUpColors() {
  TerminalColors t;
  if (has_colors() && start_color() == OK) {
    t.mode = chooseColorMode(COLORS, COLOR_PAIRS);
    // Pair 0 stays the terminal's own colours: no cell of the PC screen uses it, and the
    // blanks of a cleared screen are then the terminal's, so its erase clears it.
    use_default_colors();
  }
  t.colors = COLORS;
  t.pairs = COLOR_PAIRS;
  // With 16 colours or more, the PC's own where the terminal has them.
  PcColorSource source =
      t.mode == ColorMode::Sixteen ? choosePcColorSource(COLORS) : PcColorSource::Terminal;
  auto number = [&](int pc) { return pcColorNumber(pc, source, terminalColor(pc, t.mode)); };
  for (int p = 1; p <= pairCount(t.mode); ++p) {
    PairColors c = pairColors(p, t.mode);
    init_extended_pair(p, number(c.fg), number(c.bg));
  }
  t.firstPicturePair = static_cast<short>(pairCount(t.mode) + 1);
  // Pairs of the pictures' own colours: the cube and grey ramp, or exact values.
  t.pictureSource = source;
  t.richPairs = t.mode == ColorMode::Sixteen && COLOR_PAIRS >= t.firstPicturePair + 256;
  for (int a = 0; a < 256; ++a) {
    CellStyle s = cellStyle(static_cast<uint8_t>(a), t.mode);
    attr_t at = A_NORMAL;
    if (s.bold) at |= A_BOLD;
    if (s.dim) at |= A_DIM;
    if (s.blink) at |= A_BLINK;
    if (s.reverse) at |= A_REVERSE;
    AttrLook& look = t.looks[static_cast<size_t>(a)];
    look.attrs = static_cast<uint32_t>(at);
    look.pair = static_cast<short>(s.pair);
    look.picturePair = static_cast<short>(cellStyle(static_cast<uint8_t>(a), t.mode, true).pair);
    look.hidden = s.hidden;
  }
  return t;
}

void PicturePairs::reset(short first, int limit) {
  pairs_.clear();
  first_ = next_ = first;
  limit_ = limit;
}

PicturePairs::Given PicturePairs::pair(int fg, int bg) {
  const long long key = static_cast<long long>(fg) << 32 | static_cast<unsigned>(bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return {it->second, false};
  if (next_ >= limit_ || next_ == SHRT_MAX) {
    // All used: start again.
    pairs_.clear();
    next_ = first_;
    ++restarts_;
  }
  short p = next_++;
  pairs_[key] = p;
  return {p, true};
}

}  // namespace kirvo
