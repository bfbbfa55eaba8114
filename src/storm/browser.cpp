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

// The message-pause flag is the form's revisit flag: a message the user must see was shown,
// so the next drawing waits first.
void pauseAfterMessage(Program& p) {
  p.machine.beep();
  p.form.formRevisit = true;
}

void rowMessage(Program& p, const char* text) {
  FASTPRTC(p.screen, text, 22, p.ct(5));
  pauseAfterMessage(p);
}

void drawBrowseScreen(Program& p, int16_t s) {
  if (p.form.formRevisit) {
    p.form.formRevisit = false;
    p.machine.wait(2);
  }
  const StormPoint* point = isPoint(p, s) ? &p.stormTrack.point[static_cast<size_t>(s)] : nullptr;
  drawPointScreen(p, " DATA POINT NUMBER " + numberText(static_cast<long>(s)), point);
  ROW25M(p.screen, " ", 15, p.ct(14));
  FASTPRT(p.screen, kBrowseKeysLine, 24, 1, p.ct(5));
  FASTPRTC(p.screen, kBrowseActionsLine, 25, p.ct(5));
}

// A value's text fitted to its form field's width.
std::string fieldText(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A number's text for a form field: the number form less the blank before a number that is
// not negative.
std::string numberField(std::string text, size_t width) {
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return fieldText(std::move(text), width);
}

void fillFields(Program& p, const StormPoint& pt) {
  PointFields& f = p.pointFields;
  f.latitude = numberField(numberText(pt.latitude), 5);
  f.longitude = numberField(numberText(pt.longitude), 5);
  f.date = fieldText(pt.date, 8);
  f.time = fieldText(pt.time, 5);
  f.wind = numberField(numberText(static_cast<long>(pt.wind)), 3);
  f.pressure = numberField(numberText(pt.pressure), 5);
}

bool yes(const Key& k) {
  return k.isChar('y') || k.isChar('Y');
}

bool ask(Program& p, const char* question) {
  FASTPRTC(p.screen, question, 22, p.ct(5));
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
  if (!load.storeFull && load.skipped == 0) return false;
  p.screen.setColor(p.ct(12), p.ct(11));
  p.screen.clear();
  if (load.storeFull)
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
    showStormFilePathError(p);
    return;
  }
  if (refuseIncompleteLoad(p, load)) return;
  StormTrack& t = p.stormTrack;
  int16_t s = 1;
  p.form.formRevisit = false;
  for (;;) {
    drawBrowseScreen(p, s);
    Key k = p.machine.waitKey();
    if (k.isChar(ascii::Enter)) {
      if (!isPoint(p, s)) {
        pauseAfterMessage(p);
        continue;
      }
      fillFields(p, t.point[static_cast<size_t>(s)]);
      p.currentPointIndex = s;
      // Esc in the form gives up every change since the browser was entered.
      if (!dataPointForm(p, PointFormMode::Edit)) return;
      continue;
    }
    if (k.isChar(ascii::Esc)) {
      if (rewriteStormFile(p.files, p.settings, p.stormTrack) != StormWrite::Written) {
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
          rowMessage(p, " TOP OF DATA ");
        break;
      case scan::Down:
        if (s < t.trackEnd[1])
          ++s;
        else
          rowMessage(p, " BOTTOM OF DATA ");
        break;
      case scan::Home:
        s = 1;
        break;
      case scan::End:
        s = t.trackEnd[1];
        break;
      case scan::Del:
        if (!isPoint(p, s)) {
          pauseAfterMessage(p);
          break;
        }
        if (ask(p, " Delete this Record? (Y/N) ")) deletePoint(t, s);
        break;
      case scan::Ins:
        if (t.trackEnd[1] >= kTrackStoreSize) {
          ROW25M(p.screen, kStormFullMessage, 15, p.ct(14));
          pauseAfterMessage(p);
          break;
        }
        if (!ask(p, " Insert a Record Before This Record? (Y/N) ")) break;
        // After the only point was deleted s is 0; the new point becomes point 1.
        if (s < 1) s = 1;
        openPlace(t, s);
        fillFields(p, t.point[static_cast<size_t>(s)]);
        p.currentPointIndex = s;
        if (!dataPointForm(p, PointFormMode::Edit)) return;
        ++t.trackEnd[1];
        break;
      default:
        pauseAfterMessage(p);
        break;
    }
  }
}

}  // namespace kirvo
