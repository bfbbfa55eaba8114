#include "tui/taglistx.h"

#include <algorithm>

#include "platform/numtext.h"
#include "tui/fastprt.h"
#include "tui/listlayout.h"
#include "tui/makew.h"

namespace kirvo {

namespace {

constexpr char kLine = '\xCD';     // ═
constexpr char kTagMark = '\x10';  // ►
constexpr std::string_view kMaxNotice = " Max. Items Tagged ";

class TagListView {
 public:
  // n items, at most as many as there are names.
  TagListView(Machine& m, TagList& t, int n) : m_(m), s_(m.text()), t_(t), n_(n) {
    if (t.tags.size() < static_cast<size_t>(n)) t.tags.resize(static_cast<size_t>(n), 0);
    t.rows = std::max(1, std::min(t.rows, n));
    for (int k = 1; k <= n; ++k) maxLen_ = std::max(maxLen_, static_cast<int>(name(k).size()));
    int itemWidth = maxLen_ + 3;
    int gap = t.numbered != 0 ? 1 : 0;
    int columns = listColumns(n, t.rows, t.maxColumns, maxLen_, itemWidth, gap, t.shadow);
    pitch_ = itemWidth + gap;
    width_ = columns * itemWidth + (columns - 1) * gap;
    width_ = std::min(std::max(width_, static_cast<int>(t.title.size())), listWidthLimit(t.shadow));
    int centred = static_cast<int>(roundHalfEven(40 - width_ / 2.0 + (t.shadow != 0 ? 2 : 0)));
    w_ = placeList(t.position, t.rows, width_, t.shadow, centred);
    page_.n = n;
    page_.rows = t.rows;
    page_.columns = columns;
    int start = 1;
    for (int k = 1; k <= n; ++k)
      if (tag(k) == 1) {
        start = k;
        break;
      }
    page_.startAt(start);
  }

  void run() {
    drawWhole();
    t_.explode = 0;
    for (;;) {
      Key key = m_.waitKey();
      if (key.isChar(ascii::Enter) || key.isChar(ascii::Esc)) return;
      ListPage before = page_;
      if (moveInList(m_, page_, key)) {
        redrawAfterMove(
            before, page_, [this] { drawWhole(); },
            [this](int item, bool lit) { drawItem(item, lit); });
      } else if (key.isChar('T') || key.isChar('t')) {
        tagCurrent();
      } else if (key.isChar('U') || key.isChar('u')) {
        untagCurrent();
      } else if (key.isChar(ascii::CtrlT)) {
        for (int k = page_.current; k <= n_; ++k) {
          if (tag(k) != 0) continue;
          if (atMaximum()) break;
          setTag(k, ++t_.tagCount);
        }
        drawWhole();
      } else if (key.isChar(ascii::CtrlU)) {
        for (int k = 1; k <= n_; ++k) setTag(k, 0);
        t_.tagCount = 0;
        drawWhole();
      } else {
        listErrorSound(m_);
      }
    }
  }

 private:
  const std::string& name(int k) const { return t_.names[static_cast<size_t>(k - 1)]; }
  int tag(int k) const { return t_.tags[static_cast<size_t>(k - 1)]; }
  void setTag(int k, int value) {
    t_.tags[static_cast<size_t>(k - 1)] = static_cast<int16_t>(value);
  }
  bool atMaximum() const { return t_.maxTags != 0 && t_.tagCount >= t_.maxTags; }

  std::string prefix(int k) const {
    int tg = tag(k);
    if (tg == 0) return "   ";
    if (t_.numbered != 0 && tg <= 99) {
      std::string number = std::to_string(tg);
      return std::string(2 - number.size(), ' ') + number + kTagMark;
    }
    return std::string(" ") + kTagMark + " ";
  }

  void drawItem(int k, bool highlighted) {
    int attr = highlighted   ? listAttr(t_.bg, t_.fg & 7)
               : tag(k) != 0 ? listAttr(t_.tagFg, t_.bg)
                             : listAttr(t_.fg, t_.bg);
    FASTPRT(s_, prefix(k) + name(k), w_.top + 1 + page_.rowOf(k),
            w_.left + page_.columnOf(k) * pitch_, attr);
  }

  void drawWhole() {
    int windowAttr = listAttr(t_.fg, t_.bg);
    MAKEW(s_, w_.top, w_.left, w_.bottom, w_.right, 4, t_.fg, t_.bg, t_.explode, t_.shadow, "");
    t_.title = centredTitle(t_.title, width_);
    FASTPRT(s_, std::string_view(t_.title).substr(0, static_cast<size_t>(width_)), w_.top, w_.left,
            listAttr(t_.titleFg, t_.titleBg));
    FASTPRT(s_, std::string(static_cast<size_t>(width_), kLine), w_.top + 1, w_.left, windowAttr);
    int last = std::min(n_, page_.first + page_.perPage() - 1);
    for (int k = page_.first; k <= last; ++k) drawItem(k, false);
    drawItem(page_.current, true);
    drawScrollMarkers(s_, page_, w_.top + 1, w_.left + maxLen_ / 2 - 2, w_.bottom + 1,
                      w_.right - maxLen_ / 2 - 1, kLine, windowAttr);
  }

  void tagCurrent() {
    int k = page_.current;
    if (tag(k) != 0) {
      m_.tone(1000, 1);
      m_.tone(1500, 2);
    } else if (atMaximum()) {
      listErrorSound(m_);
      int col = static_cast<int>(roundHalfEven(w_.left + width_ / 2.0 - 10));
      FASTPRT(s_, kMaxNotice, w_.bottom + 1, col, listAttr(t_.titleFg, t_.titleBg) | 128);
    } else {
      setTag(k, ++t_.tagCount);
      drawItem(k, true);
    }
  }

  void untagCurrent() {
    int k = page_.current;
    int removed = tag(k);
    if (removed == 0) return;
    setTag(k, 0);
    --t_.tagCount;
    if (t_.numbered == 0) {
      drawItem(k, true);
      return;
    }
    for (int other = 1; other <= n_; ++other)
      if (tag(other) > removed) setTag(other, tag(other) - 1);
    drawWhole();
  }

  Machine& m_;
  TextScreen& s_;
  TagList& t_;
  int n_;
  int maxLen_ = 0;
  int pitch_ = 0;  // screen columns from one column of items to the next
  int width_ = 0;  // inner width
  TextRect w_;
  ListPage page_;
};

}  // namespace

void TAGLISTX(Machine& machine, TagList& list) {
  int n = std::min(list.n, static_cast<int>(list.names.size()));
  if (n < 1) return;
  TagListView view(machine, list, n);
  view.run();
}

}  // namespace kirvo
