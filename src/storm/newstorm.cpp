#include "storm/newstorm.h"

#include <cctype>
#include <cmath>
#include <string>

#include "app/errorwindow.h"
#include "app/stormmessages.h"
#include "model/stormfile.h"
#include "platform/numtext.h"
#include "storm/pointform.h"
#include "storm/trackinglist.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

const std::string kArrow = " \xCD\xCD\xCD\x10";

// A storm name becomes part of a file name, so it may hold no path or wildcard characters and
// must not be blank; the year must be two digits.
bool nameIsUsable(const std::string& name) {
  if (name.find_first_not_of(' ') == std::string::npos) return false;
  return name.find_first_of("\\/:*?\"<>|.") == std::string::npos;
}

bool yearIsUsable(const std::string& year) {
  return year.size() == 2 && std::isdigit(static_cast<unsigned char>(year[0])) &&
         std::isdigit(static_cast<unsigned char>(year[1]));
}

void rowMessage(Program& p, const char* text) {
  ROW25M(p.screen, text, 15, p.ct(role::Window));
  p.machine.beep();
}

}  // namespace

void drawPointScreen(Program& p, const std::string& heading, const StormPoint* point) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {5, 12, 21, 68}, {FrameStyle::DoubleTopBottom, false, true}, p.ct(role::Window), 7);
  FASTPRTC(s, heading, 4, p.ct(role::Heading));
  FASTPRTC(s, "STORM" + kArrow + " " + p.settings.stormSlots[0], 7, p.ct(role::Emphasis));
  const Settings& set = p.settings;
  FASTPRTR(s, "Storm's Latitude (Between 0 & 45)" + kArrow, 9, 56, p.ct(role::Prompt));
  FASTPRTR(s, "Storm's Longitude (Between 40 & 110)" + kArrow, 11, 56, p.ct(role::Prompt));
  FASTPRTR(s, "Date of reading (mm/dd/yy)" + kArrow, 13, 56, p.ct(role::Prompt));
  FASTPRTR(s, "Time (" + set.timeZone + ") (24 Hr Format- hh:mm)" + kArrow, 15, 56,
           p.ct(role::Prompt));
  FASTPRTR(s, "Maximum wind Speed (" + set.windUnits + ")" + kArrow, 17, 56, p.ct(role::Prompt));
  FASTPRTR(s, "Central Pressure (" + set.pressureUnits + ")" + kArrow, 19, 56, p.ct(role::Prompt));
  if (!point) return;
  const StormPoint& pt = *point;
  FASTPRT(s, numberText(pt.latitude).substr(1), 9, 58, p.ct(role::Heading));
  FASTPRT(s, numberText(pt.longitude).substr(1), 11, 58, p.ct(role::Heading));
  FASTPRT(s, pt.date, 13, 58, p.ct(role::Heading));
  FASTPRT(s, pt.time, 15, 58, p.ct(role::Heading));
  FASTPRT(s, numberText(static_cast<long>(pt.wind)), 17, 58, p.ct(role::Heading));
  float shown = set.pressureUnits == "in" ? std::floor(pt.pressure * 100.0f) / 100.0f
                                          : std::floor(pt.pressure);
  FASTPRT(s, numberText(shown), 19, 58, p.ct(role::Heading));
}

bool askStormName(Program& p) {
  FASTPRTR(p.screen, "YEAR OF STORM?", 11, 43, p.ct(role::Prompt));
  std::string name(8, ' ');
  std::string year = todayText(p).substr(6, 2);
  FormState f;
  startForm(f, 2);
  while (f.formCursor >= 1 && f.formCursor < 3) {
    int exitCode = 0;
    if (f.formCursor == 1) {
      exitCode = editFormField(p.machine, 9, 42, 8, "U", name, p.ct(role::Window));
    } else {
      exitCode = editFormField(p.machine, 11, 45, 2, "N", year, p.ct(role::Window));
    }
    nextFormField(f, exitCode);
    // Checked when the form would be accepted, so the fields can be moved between freely.
    if (f.formCursor != form::Abandon && (f.formCursor >= 3)) {
      if (!nameIsUsable(name)) {
        rowMessage(p, "ERROR! Invalid Storm Name");
        f.formCursor = 1;
      } else if (!yearIsUsable(year)) {
        rowMessage(p, "ERROR! Invalid Year");
        f.formCursor = 2;
      }
    }
  }
  if (f.formCursor == form::Abandon) return false;
  p.settings.stormSlots[0] = stormFileName(name, year);
  return true;
}

void newStorm(Program& p) {
  const HelpTopicScope help(p.helpTopic, topic::NewStorm);
  const std::string previousStorm = p.settings.stormSlots[0];
  for (;;) {
    p.clearScreen();
    MAKEW(p.screen, {7, 25, 13, 55}, kFramedWindow, p.ct(role::Window), 7);
    FASTPRT(p.screen, " *** NEW STORM INFORMATION *** ", 6, 25, p.ct(role::Heading));
    FASTPRTR(p.screen, "Storm Name?", 9, 40, p.ct(role::Prompt));
    if (!askStormName(p)) return;
    if (!p.files.exists(stormFilePath(p.settings, p.settings.stormSlots[0]))) break;
    ROW25M(p.screen, "File Exists! Do You Want to Overwrite it? (Y/N)", 15, p.ct(role::Window));
    p.machine.beep();
    Key k = p.machine.waitKey();
    if (k.isChar('y') || k.isChar('Y')) break;
  }
  auto point = dataPointForm(p, PointFormMode::Input, newPointFields(p));
  if (!point) {
    // No file was made for the new name, so the current storm stays the one that exists.
    p.settings.stormSlots[0] = previousStorm;
    return;
  }
  if (createStormFile(p.files, p.settings, *point) != StormWrite::Written) {
    showStormFilePathError(p);
    // The storm has no file: the current storm stays the one that has.
    p.settings.stormSlots[0] = previousStorm;
  }
}

void updateStorm(Program& p) {
  StormLoad load = loadCurrentStorm(p.files, p.settings, p.stormTrack);
  if (!load.opened) {
    showCurrentStormError(p);
    return;
  }
  // The review shows the file's true last point, and a point typed must have room.
  if (load.storeFull || load.cut || p.stormTrack.trackEnd[1] >= kTrackStoreSize) {
    p.clearScreen();
    showErrorWindow(p, "Storm File Full!", "It holds 400 points or more, as many as",
                    "a storm can have; no point can be added.");
    return;
  }
  // A storm without points yet has no last point to review: its fields stay empty.
  const int16_t end = p.stormTrack.trackEnd[1];
  const StormPoint last = p.stormTrack.point[static_cast<size_t>(end)];

  TextScreen& s = p.screen;
  drawPointScreen(p, " *** LAST STORM INFORMATION INPUT *** ", end >= 1 ? &last : nullptr);
  ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
  p.machine.waitKey();

  // Opened before the form, so a file that refuses writes is reported before a point is typed.
  auto appender = openStormAppend(p.files, p.settings);
  if (!appender) {
    p.clearScreen();
    showErrorWindow(p, "Storm File Cannot Be Written!", "No point can be added to it. Please check",
                    "the file and your Storm Files Path.");
    return;
  }
  for (;;) {
    auto point = dataPointForm(p, PointFormMode::Input, newPointFields(p));
    if (!point) return;
    StormWrite w = appender->add(*point);
    if (w == StormWrite::Failed) {
      p.clearScreen();
      showErrorWindow(p, "Storm Point Not Saved!", "The disk refused it (full?); the storm",
                      "file is as it was before this point.");
      return;
    }
    if (w == StormWrite::StoreFull) {
      rowMessage(p, kStormFullMessage);
      p.machine.waitKey();
      break;
    }
    FASTPRTC(s, " ENTER ANOTHER DATA POINT ? (Y/N) ", 22, p.ct(role::KeyPrompt));
    p.machine.beep();
    Key k = p.machine.waitKey();
    if (!k.isChar('y') && !k.isChar('Y')) break;
  }
  showTrackingList(p);
}

}  // namespace kirvo
