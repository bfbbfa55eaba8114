#include "storm/browser.h"

#include <cstdint>
#include <string>

#include "app/errorwindow.h"
#include "app/stormmessages.h"
#include "model/stormfile.h"
#include "platform/numtext.h"
#include "storm/newstorm.h"
#include "storm/pointform.h"
#include "storm/trackinglist.h"
#include "tui/fastprt.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

bool isPoint(const Program& p, int s) {
  return s >= 1 && s <= p.stormTrack.trackEnd[1];
}

// The browser's own state between two keys.
struct Browse {
  int16_t s = 1;       // the point shown
  bool pause = false;  // a message the user must see was shown: the next drawing waits first
};

void pauseAfterMessage(Program& p, Browse& b) {
  p.machine.beep();
  b.pause = true;
}

void rowMessage(Program& p, Browse& b, const char* text) {
  FASTPRTC(p.screen, text, 22, p.ct(role::Heading));
  pauseAfterMessage(p, b);
}

void drawBrowseScreen(Program& p, Browse& b) {
  const int16_t s = b.s;
  if (b.pause) {
    b.pause = false;
    p.machine.wait(2);
  }
  const StormPoint* point = isPoint(p, s) ? &p.stormTrack.point[static_cast<size_t>(s)] : nullptr;
  drawPointScreen(p, " DATA POINT NUMBER " + numberText(static_cast<long>(s)), point);
  ROW25M(p.screen, " ", 15, p.ct(role::Window));
  FASTPRT(p.screen, kBrowseKeysLine, 24, 1, p.ct(role::Heading));
  FASTPRTC(p.screen, kBrowseActionsLine, 25, p.ct(role::Heading));
}

bool yes(const Key& k) {
  return k.isChar('y') || k.isChar('Y');
}

bool ask(Program& p, const char* question) {
  FASTPRTC(p.screen, question, 22, p.ct(role::Heading));
  p.machine.beep();
  return yes(p.machine.waitKey());
}

void deletePoint(StormTrack& t, int16_t& s) {
  int16_t& n = t.trackEnd[1];
  for (int i = s; i < n; ++i) t.point[static_cast<size_t>(i)] = t.point[static_cast<size_t>(i) + 1];
  --n;
  if (s > n) s = n;
}

// Opens a place at s for a new point, the points from s on moving up by one.
void openPlace(StormTrack& t, int16_t s) {
  for (int i = t.trackEnd[1]; i >= s; --i)
    t.point[static_cast<size_t>(i) + 1] = t.point[static_cast<size_t>(i)];
  StormPoint& pt = t.point[static_cast<size_t>(s)];
  pt = StormPoint{};
  pt.date = s > 1 ? t.point[static_cast<size_t>(s) - 1].date : std::string();
  pt.time = "  :00";
}

// A file the browser could not write back whole must not be edited: its rewriting would
// drop what the track store did not take in.
bool refuseIncompleteLoad(Program& p, const StormLoad& load) {
  if (!load.storeFull && !load.cut && load.skipped == 0) return false;
  p.clearScreen();
  if (load.cut)
    showErrorWindow(p, "Storm File Cannot Be Edited!", "It is longer than a storm file can be, and",
                    "saving it here would lose its end.");
  else if (load.storeFull)
    showErrorWindow(p, "Storm File Cannot Be Edited!", "It holds more than 400 points, and saving",
                    "it here would lose the points beyond them.");
  else
    showErrorWindow(p, "Storm File Cannot Be Edited!", "Some of its lines cannot be read, and",
                    "saving it here would lose them.");
  return true;
}

}  // namespace

void browseStorm(Program& p) {
  StormLoad load = loadCurrentStorm(p.files, p.settings, p.stormTrack);
  if (!load.opened) {
    showCurrentStormError(p);
    return;
  }
  if (refuseIncompleteLoad(p, load)) return;
  StormTrack& t = p.stormTrack;
  Browse b;
  int16_t& s = b.s;
  for (;;) {
    drawBrowseScreen(p, b);
    Key k = p.machine.waitKey();
    if (k.isChar(ascii::Enter)) {
      if (!isPoint(p, s)) {
        pauseAfterMessage(p, b);
        continue;
      }
      // Esc in the form gives up every change since the browser was entered.
      auto edited =
          dataPointForm(p, PointFormMode::Edit, fieldsOfPoint(t.point[static_cast<size_t>(s)]), s);
      if (!edited) return;
      t.point[static_cast<size_t>(s)] = *edited;
      continue;
    }
    if (k.isChar(ascii::Esc)) {
      StormWrite w = rewriteStormFile(p.files, p.settings, p.stormTrack, load.bytes);
      if (w == StormWrite::Changed) {
        p.clearScreen();
        showErrorWindow(p, "Storm File Changed Meanwhile!",
                        "Another program wrote to it; it is kept",
                        "as it is now, without these changes.");
        return;
      }
      if (w != StormWrite::Written) {
        showStormFilePathError(p);
        return;
      }
      showTrackingList(p);
      return;
    }
    // An extended key and the character of the same code act alike.
    switch (k.isExtended() ? k.scan : k.ch) {
      case scan::Up:
        if (s > 1)
          --s;
        else
          rowMessage(p, b, " TOP OF DATA ");
        break;
      case scan::Down:
        if (s < t.trackEnd[1])
          ++s;
        else
          rowMessage(p, b, " BOTTOM OF DATA ");
        break;
      case scan::Home:
        s = 1;
        break;
      case scan::End:
        s = t.trackEnd[1];
        break;
      case scan::Del:
        if (!isPoint(p, s)) {
          pauseAfterMessage(p, b);
          break;
        }
        if (ask(p, " Delete this Record? (Y/N) ")) deletePoint(t, s);
        break;
      case scan::Ins: {
        if (t.trackEnd[1] >= kTrackStoreSize) {
          ROW25M(p.screen, kStormFullMessage, 15, p.ct(role::Window));
          pauseAfterMessage(p, b);
          break;
        }
        if (!ask(p, " Insert a Record Before This Record? (Y/N) ")) break;
        // After the only point was deleted s is 0; the new point becomes point 1.
        if (s < 1) s = 1;
        openPlace(t, s);
        auto inserted = dataPointForm(p, PointFormMode::Edit,
                                      fieldsOfPoint(t.point[static_cast<size_t>(s)]), s);
        if (!inserted) return;
        t.point[static_cast<size_t>(s)] = *inserted;
        ++t.trackEnd[1];
        break;
      }
      default:
        pauseAfterMessage(p, b);
        break;
    }
  }
}

}  // namespace kirvo
