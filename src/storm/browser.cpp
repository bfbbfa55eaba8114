#include "storm/browser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/errorwindow.h"
#include "app/stormmessages.h"
#include "model/stormfile.h"
#include "model/trackmath.h"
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

// A point of the store as it was read: shown, and as the file holds it.
struct PointOrigin {
  StormPoint shown;
  StormPoint stored;
};

// The browser's own state between two keys.
struct Browse {
  int16_t s = 1;         // the point shown
  bool pause = false;    // a message the user must see was shown: the next drawing waits first
  bool changed = false;  // a point was edited, inserted or deleted: the file must be written
  // For entry i of the store, where it came from; none for a point inserted here.
  std::vector<std::optional<PointOrigin>> origin;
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

void deletePoint(StormTrack& t, Browse& b) {
  int16_t& n = t.trackEnd[1];
  int16_t& s = b.s;
  for (int i = s; i < n; ++i) t.point[static_cast<size_t>(i)] = t.point[static_cast<size_t>(i) + 1];
  b.origin.erase(b.origin.begin() + s);
  --n;
  if (s > n) s = n;
  b.changed = true;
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

std::vector<std::optional<PointOrigin>> originsOf(const StormTrack& t, const StormLoad& load) {
  std::vector<std::optional<PointOrigin>> origin(1);
  for (size_t i = 1; i <= static_cast<size_t>(t.trackEnd[1]) && i <= load.stored.size(); ++i)
    origin.push_back(PointOrigin{t.point[i], load.stored[i - 1]});
  return origin;
}

// The store's points as the file will hold them: a point, or a field of one, that the user
// left as it was keeps the bytes it was read with.
std::vector<StormPoint> storedPoints(const Settings& set, const StormTrack& t, const Browse& b) {
  std::vector<StormPoint> stored;
  for (size_t i = 1; i <= static_cast<size_t>(t.trackEnd[1]); ++i) {
    const std::optional<PointOrigin>& o = i < b.origin.size() ? b.origin[i] : std::nullopt;
    StormPoint pt = t.point[i];
    if (o)
      pt = storedAfterEdit(set, pt, o->shown, o->stored);
    else
      toStoredUnits(set, pt);
    stored.push_back(pt);
  }
  return stored;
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
  b.origin = originsOf(t, load);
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
      StormPoint& point = t.point[static_cast<size_t>(s)];
      auto edited = editPointForm(p, point, s);
      if (!edited) return;
      if (*edited != point) b.changed = true;
      point = *edited;
      continue;
    }
    if (k.isChar(ascii::Esc)) {
      // Only a change is written: a look at the points leaves the file as it is.
      StormWrite w = b.changed ? rewriteStormFile(p.files, p.settings,
                                                  storedPoints(p.settings, t, b), load.bytes)
                               : StormWrite::Written;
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
        if (ask(p, " Delete this Record? (Y/N) ")) deletePoint(t, b);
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
        b.origin.insert(b.origin.begin() + s, std::nullopt);
        b.changed = true;
        break;
      }
      default:
        pauseAfterMessage(p, b);
        break;
    }
  }
}

}  // namespace kirvo
