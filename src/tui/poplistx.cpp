#include "tui/poplistx.h"

#include <algorithm>

#include "platform/numtext.h"
#include "platform/text.h"
#include "tui/fastprt.h"
#include "tui/listlayout.h"
#include "tui/makew.h"

namespace kirvo {

namespace {

// The separator and the marker places take the frame's horizontal line.
char lineChar(int style) {
  switch (style) {
    case 0:
      return ' ';
    case 1:
    case 3:
      return '\xC4';  // ─
    default:
      return '\xCD';  // ═
  }
}

std::string padded(std::string text, int before, int width) {
  text.insert(0, static_cast<size_t>(std::max(0, before)), ' ');
  if (static_cast<int>(text.size()) < width) text.resize(static_cast<size_t>(width), ' ');
  return text;
}

class PopListView {
 public:
  PopListView(Machine& m, PopList& p, int n, bool highlight)
      : m_(m), s_(m.text()), p_(p), n_(n), highlight_(highlight) {
    p.rows = std::max(1, std::min(p.rows, n));
    if (p.frameStyle < 0 || p.frameStyle > 4) p.frameStyle = 4;
    line_ = lineChar(p.frameStyle);

    int maxLen = 0;
    for (int k = 1; k <= n; ++k) maxLen = std::max(maxLen, static_cast<int>(item(k).size()));
    int columns = listColumns(n, p.rows, p.maxColumns, maxLen, maxLen, 3, p.shadow);
    width_ = maxLen > 37 ? maxLen : maxLen * columns + (columns - 1) * 3;
    int titleLen = static_cast<int>(p.title.size());
    if (titleLen > width_) width_ = titleLen - ((titleLen - 3 * (columns - 1)) % columns) + columns;
    width_ = std::min(width_, listWidthLimit(p.shadow));
    colWidth_ = maxLen;
    if (p.alignment >= 1 && p.alignment <= 3) {
      colWidth_ = (width_ - 3 * (columns - 1)) / columns;
      align(maxLen);
    }
    p.alignment = 0;
    findHotKeys();

    int centred = static_cast<int>(roundHalfEven(40.5 - width_ / 2.0));
    w_ = placeList(p.position, p.rows, width_, p.shadow, centred);
    page_.n = n;
    page_.rows = p.rows;
    page_.columns = columns;
    page_.startAt(std::clamp(p.choice, 1, n));
  }

  int current() const { return page_.current; }

  void show() {
    drawWhole();
    p_.explode = 0;
  }

  // The choice: the highlighted item, a hot key's position, or 0 for Esc.
  int run() {
    for (;;) {
      Key key = m_.waitKey();
      if (key.isChar(ascii::Enter)) return page_.current;
      if (key.isChar(ascii::Esc)) return 0;
      if (!key.isExtended()) {
        size_t hot = upper(p_.hotKeys).find(upper(static_cast<char>(key.ch)));
        if (hot != std::string::npos) return static_cast<int>(hot) + 1;
        listErrorSound(m_);
        continue;
      }
      ListPage before = page_;
      if (moveInList(m_, page_, key)) {
        redrawAfterMove(
            before, page_, [this] { drawWhole(); }, [this](int k, bool lit) { drawItem(k, lit); });
      } else {
        listErrorSound(m_);
      }
    }
  }

 private:
  std::string& item(int k) { return p_.items[static_cast<size_t>(k - 1)]; }

  void align(int maxLen) {
    for (int k = 1; k <= n_; ++k) {
      std::string& text = item(k);
      int len = static_cast<int>(text.size());
      if (p_.alignment == 1) text = padded(text, (colWidth_ - maxLen) / 2, colWidth_);
      if (p_.alignment == 2) text = padded(text, (colWidth_ - len) / 2, colWidth_);
      if (p_.alignment == 3) text = padded(text, 0, colWidth_);
    }
  }

  // Where each item's hot key stands in its text (from 1; 0 for none); builds the hot-key
  // text from the items when the caller gave none.
  void findHotKeys() {
    hotPlace_.assign(static_cast<size_t>(n_), 0);
    if (p_.hotKeyMode != 1) return;
    if (!p_.hotKeys.empty()) {
      std::string keys = upper(p_.hotKeys);
      for (int k = 1; k <= n_ && static_cast<size_t>(k) <= keys.size(); ++k) {
        size_t at = upper(item(k)).find(keys[static_cast<size_t>(k - 1)]);
        if (at != std::string::npos)
          hotPlace_[static_cast<size_t>(k - 1)] = static_cast<int>(at) + 1;
      }
      return;
    }
    for (int k = 1; k <= n_; ++k) {
      const std::string& text = item(k);
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || p_.hotKeys.find(text[i]) != std::string::npos) continue;
        hotPlace_[static_cast<size_t>(k - 1)] = static_cast<int>(i) + 1;
        p_.hotKeys += text[i];
        break;
      }
    }
  }

  void drawItem(int k, bool highlighted) {
    int row = w_.top + 1 + page_.rowOf(k);
    int col = w_.left + page_.columnOf(k) * (colWidth_ + 3);
    int back = highlighted ? (p_.fg & 7) : p_.bg;
    FASTPRT(s_, item(k), row, col,
            highlighted ? listAttr(p_.bg, p_.fg & 7) : listAttr(p_.fg, p_.bg));
    int hot = hotPlace_[static_cast<size_t>(k - 1)];
    if (p_.hotKeyMode == 1 && hot > 0)
      FASTPRT(s_, item(k).substr(static_cast<size_t>(hot - 1), 1), row, col + hot - 1,
              listAttr(p_.hotKeyFg, back));
  }

  void drawWhole() {
    int windowAttr = listAttr(p_.fg, p_.bg);
    MAKEW(s_, w_.top, w_.left, w_.bottom, w_.right, p_.frameStyle, p_.fg, p_.bg, p_.explode,
          p_.shadow, "");
    p_.title = centredTitle(p_.title, width_);
    FASTPRT(s_, std::string_view(p_.title).substr(0, static_cast<size_t>(width_)), w_.top, w_.left,
            listAttr(p_.titleFg, p_.titleBg));
    FASTPRT(s_, std::string(static_cast<size_t>(width_), line_), w_.top + 1, w_.left, windowAttr);
    int last = std::min(n_, page_.first + page_.perPage() - 1);
    for (int k = page_.first; k <= last; ++k) drawItem(k, false);
    if (highlight_) drawItem(page_.current, true);
    drawScrollMarkers(s_, page_, w_.top + 1, w_.left + colWidth_ / 2 - 1, w_.bottom + 1,
                      w_.right - colWidth_ / 2 - 1, line_, windowAttr);
  }

  Machine& m_;
  TextScreen& s_;
  PopList& p_;
  int n_;
  bool highlight_;
  char line_ = '\xCD';
  int width_ = 0;     // inner width
  int colWidth_ = 0;  // the longest item, or the column width when aligned
  std::vector<int> hotPlace_;
  TextRect w_;
  ListPage page_;
};

}  // namespace

int POPLISTX(Machine& machine, PopList& list) {
  int n = std::min(list.n, static_cast<int>(list.items.size()));
  bool displayOnly = list.choice < 0;
  if (displayOnly) list.choice = -list.choice;
  if (n < 1) {
    list.choice = 0;
    return 0;
  }
  PopListView view(machine, list, n, !(displayOnly && list.noHighlight));
  view.show();
  list.choice = displayOnly ? view.current() : view.run();
  return list.choice;
}

}  // namespace kirvo
