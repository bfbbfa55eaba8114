// The terminal's colour pairs: those of the PC's attribute bytes, set up once when the
// terminal is taken, and those of the pictures' own colours, given out as the half blocks
// need them.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/palette.h"
#include "platform/terminal/cellstyle.h"
#include "platform/terminal/pccolors.h"

namespace kirvo {

// How an attribute byte is drawn.
struct AttrLook {
  uint32_t attrs = 0;  // curses attributes (bold, dim, blink, reverse)
  short pair = 0;
  short picturePair = 0;  // in a picture, whose colours stay as near as they can
  bool hidden = false;    // the glyph is drawn as a blank
};

struct TerminalColors {
  ColorMode mode = ColorMode::Mono;
  std::array<AttrLook, 256> looks{};  // by attribute byte
  // Pairs of any two terminal colours, beyond the text screen's, from firstPicturePair on.
  bool richPairs = false;
  short firstPicturePair = 0;
  PcColorSource pictureSource = PcColorSource::Terminal;
  int colors = 0;  // the terminal's
  int pairs = 0;   // the terminal's pairs

  // The terminal colour that shows `c` in a picture's pair.
  int pictureColor(Rgb c) const;
};

// Starts the terminal's colours and sets up the pairs of the attribute bytes; ncurses must
// have started.
TerminalColors setUpColors();

// The pictures' pairs, by foreground and background: the same two colours keep their pair;
// when all are used they are given out again from the first, and the caller draws every cell
// anew.
class PicturePairs {
 public:
  // Pairs first to limit - 1 are the pictures'.
  void reset(short first, int limit);
  struct Given {
    short pair;
    bool fresh;  // the pair must be set to its colours
  };
  Given pair(int fg, int bg);
  // How often the pairs started again.
  uint64_t restarts() const { return restarts_; }

 private:
  std::map<long long, short> pairs_;
  short first_ = 0, next_ = 0;
  int limit_ = 0;
  uint64_t restarts_ = 0;
};

}  // namespace kirvo
