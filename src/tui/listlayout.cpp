#include "tui/listlayout.h"

#include <algorithm>
#include <string>

#include "platform/numtext.h"
#include "tui/fastprt.h"

namespace kirvo {

int columnsNeeded(int n, int rows) {
  return n / rows + (n % rows != 0 ? 1 : 0);
}

int listColumns(int n, int rows, int maxColumns, int maxLen, int itemWidth, int gap, int shadow) {
  if (maxLen > 37) return 1;
  int fit = std::max(1, (listWidthLimit(shadow) + gap) / (itemWidth + gap));
  return std::max(1, std::min({maxColumns, columnsNeeded(n, rows), fit}));
}

std::string centredTitle(std::string_view title, int width) {
  int len = static_cast<int>(title.size());
  int pad = std::max(0, static_cast<int>(roundHalfEven(width / 2.0 - len / 2.0 - 0.5)));
  std::string out(static_cast<size_t>(pad), ' ');
  out += title;
  if (static_cast<int>(out.size()) < width) out.resize(static_cast<size_t>(width), ' ');
  return out;
}

TextRect placeList(std::string_view position, int rows, int width, int shadow, int centredLeft) {
  TextRect w;
  if (position.find(':') != std::string_view::npos) {
    w.top = static_cast<int>(textValue(position.substr(0, 2))) + 1;
    w.left = static_cast<int>(
        textValue(position.substr(position.size() - std::min<size_t>(2, position.size()))));
  } else {
    int place = static_cast<int>(textValue(position));
    w.left = centredLeft;
    if (place == 1) {
      w.top = 2;
    } else if (place == 2) {
      w.top = (shadow != 0 ? 22 : 24) - rows - 1;
    } else {
      w.top = static_cast<int>(roundHalfEven(12.5 - (rows + 2) / 2.0));
    }
  }
  w.right = w.left + width - 1;
  w.bottom = w.top + rows + 1;
  return w;
}

void ListPage::startAt(int item) {
  current = item;
  first = item > perPage() ? ((item - 1) / rows - columns + 1) * rows + 1 : 1;
}

void listErrorSound(Machine& machine) {
  machine.tone(1000, 1);
  machine.tone(1500, 2);
  machine.tone(500, 1);
}

namespace {

void home(ListPage& p) {
  p.current = 1;
  p.first = 1;
}

void end(ListPage& p) {
  p.current = p.n;
  p.first = p.lastFirst();
}

}  // namespace

bool moveInList(Machine& machine, ListPage& p, const Key& key) {
  if (!key.isExtended()) return false;
  switch (key.scan) {
    case scan::Down:
      if (p.current >= p.n) {
        listErrorSound(machine);
      } else if (++p.current > p.first + p.perPage() - 1) {
        p.first += p.rows;
      }
      return true;
    case scan::Up:
      if (p.current <= 1) {
        listErrorSound(machine);
      } else if (--p.current < p.first) {
        p.first -= p.rows;
      }
      return true;
    case scan::Right:
      if (p.columns == 1) {
        listErrorSound(machine);
      } else if (p.current + p.rows > p.n) {
        listErrorSound(machine);
        end(p);
      } else {
        p.current += p.rows;
        if (p.current > p.first + p.perPage() - 1) p.first += p.rows;
      }
      return true;
    case scan::Left:
      if (p.columns == 1 || p.current - p.rows < 1) {
        listErrorSound(machine);
      } else {
        p.current -= p.rows;
        if (p.current < p.first) p.first -= p.rows;
      }
      return true;
    case scan::Home:
      home(p);
      return true;
    case scan::End:
      end(p);
      return true;
    case scan::PgUp:
      if (p.first - p.perPage() < 1) {
        home(p);
        listErrorSound(machine);
      } else {
        p.first -= p.perPage();
        p.current -= p.perPage();
      }
      return true;
    case scan::PgDn:
      if (p.first + p.perPage() > p.lastFirst()) {
        end(p);
        listErrorSound(machine);
      } else {
        p.first += p.perPage();
        // The last page may hold fewer items than the highlight's place on it.
        p.current = std::min(p.current + p.perPage(), p.n);
      }
      return true;
    default:
      return false;
  }
}

void drawScrollMarkers(TextScreen& screen, const ListPage& page, int upRow, int upCol, int downRow,
                       int downCol, char line, int attr) {
  const std::string lines(3, line);
  FASTPRT(screen, page.first > 1 ? std::string(" \x1E ") : lines, upRow, upCol, attr);
  FASTPRT(screen, page.itemsFollow() ? std::string(" \x1F ") : lines, downRow, downCol, attr);
}

}  // namespace kirvo
