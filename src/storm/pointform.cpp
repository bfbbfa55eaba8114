#include "storm/pointform.h"

#include <cstdio>

#include "platform/numtext.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

const std::string kArrow = "\xCD\xCD\xCD\x10";

std::string twoDigitYear(int year) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((year % 100) + 100) % 100);
  return buf;
}

void message(Program& p, const char* text) {
  ROW25M(p.screen, text, 15, p.ct(14));
  p.machine.beep();
}

void clearMessage(Program& p) {
  ROW25M(p.screen, " ", p.ct(11), p.ct(11));
}

void drawForm(Program& p, PointFormMode mode) {
  TextScreen& s = p.screen;
  s.setColor(p.ct(12), p.ct(11));
  s.clear();
  MAKEW(s, 5, 15, 21, 65, 4, p.ct(14), 7, 1, 1, "");
  std::string line = "Storm " + kArrow + " " + p.settings.stormSlots[0];
  if (mode == PointFormMode::Input) {
    FASTPRT(s, " *** INPUT STORM INFORMATION *** ", 4, 25, p.ct(5));
  } else {
    FASTPRT(s, " *** EDIT STORM INFORMATION *** ", 4, 26, p.ct(5));
    line += "  Datapoint " + kArrow + " " + numberText(static_cast<long>(p.currentPointIndex));
  }
  FASTPRTC(s, line, 7, p.ct(7));
  const Settings& set = p.settings;
  FASTPRTR(s, "Storm's Latitude? (Between 0 & 45)", 9, 54, p.ct(6));
  FASTPRTR(s, "Storm's Longitude? (Between 40 & 110)", 11, 54, p.ct(6));
  FASTPRTR(s, "Date of Reading? (mm/dd/yy)", 13, 54, p.ct(6));
  FASTPRTR(s, "Time (" + set.timeZone + ")? (24 Hr Format- hh:mm)", 15, 54, p.ct(6));
  FASTPRTR(s, "Top Wind Speed? (" + set.windUnits + ")", 17, 54, p.ct(6));
  FASTPRTR(s, "Central Pressure? (" + set.pressureUnits + ")", 19, 54, p.ct(6));
}

// A position off the map is only a warning: the value stays and the form goes on.
void warnOffMap(Program& p, const std::string& text, double low, double high, const char* warning) {
  double v = textValue(text);
  if (v < low || v > high) {
    message(p, warning);
  } else {
    clearMessage(p);
  }
}

// Runs the six fields until the form is accepted or abandoned.
void runFields(Program& p) {
  PointFields& t = p.pointFields;
  FormState& f = p.form;
  startForm(f, 6);
  while (f.formCursor >= 1 && f.formCursor <= f.formFieldCount) {
    int exitCode = 0;
    switch (f.formCursor) {
      case 1:
        exitCode = editFormField(p.machine, 9, 56, 5, "N", t.latitude, p.ct(14));
        warnOffMap(p, t.latitude, 0, 45, "WARNING! Latitude Off Map! ");
        break;
      case 2:
        exitCode = editFormField(p.machine, 11, 56, 5, "N", t.longitude, p.ct(14));
        warnOffMap(p, t.longitude, 40, 110, "WARNING! Longitude Off Map! ");
        break;
      case 3: {
        exitCode = editFormField(p.machine, 13, 56, 8, "D", t.date, p.ct(14));
        double month = textValue(t.date.substr(0, 2));
        double day = textValue(t.date.substr(3, 2));
        if (month < 1 || month > 12 || day < 1 || day > 31) {
          message(p, "ERROR! Invalid Date");
          f.formRevisit = true;
        } else {
          if (t.date.size() == 8 && t.date.substr(6) == "  ")
            t.date.replace(6, 2, todayText(p).substr(6));
          clearMessage(p);
        }
        break;
      }
      case 4: {
        exitCode = editFormField(p.machine, 15, 56, 5, "SN", t.time, p.ct(14), "\xF9\xF9:\xF9\xF9");
        double hour = textValue(t.time.substr(0, 2));
        double minute = textValue(t.time.size() >= 2 ? t.time.substr(t.time.size() - 2) : "");
        if (hour < 0 || hour > 24 || minute < 0 || minute > 59) {
          message(p, "ERROR! Invalid Time");
          f.formRevisit = true;
        } else {
          clearMessage(p);
        }
        break;
      }
      case 5:
        exitCode = editFormField(p.machine, 17, 56, 3, "N", t.wind, p.ct(14));
        break;
      case 6:
        exitCode = editFormField(p.machine, 19, 56, 5, "N", t.pressure, p.ct(14));
        break;
    }
    nextFormField(f, exitCode);
  }
}

}  // namespace

std::string todayText(Program& p) {
  Date d = p.machine.clock().today();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/", d.month, d.day);
  return buf + twoDigitYear(d.year);
}

PointFields newPointFields(Program& p) {
  PointFields f;
  f.date = todayText(p);
  return f;
}

StormPoint pointOfFields(const PointFields& t) {
  StormPoint pt;
  pt.latitude = static_cast<float>(textValue(t.latitude));
  pt.longitude = static_cast<float>(textValue(t.longitude));
  pt.date = t.date;
  pt.time = t.time;
  pt.wind = roundToInt16(textValue(t.wind));
  pt.pressure = static_cast<float>(textValue(t.pressure));
  return pt;
}

bool dataPointForm(Program& p, PointFormMode mode) {
  drawForm(p, mode);
  for (;;) {
    runFields(p);
    if (p.form.formCursor == form::Abandon) return false;
    FASTPRTC(p.screen, " Is This Data OK? (Y/N) ", 22, p.ct(10));
    p.machine.beep();
    Key k = p.machine.waitKey();
    if (k.isChar('y') || k.isChar('Y')) break;
    p.machine.beep();
    FASTPRTC(p.screen, std::string(24, '\xCD'), 22, p.ct(7));
  }
  if (p.currentPointIndex >= 1 && p.currentPointIndex <= kTrackStoreSize)
    p.stormTrack.point[static_cast<size_t>(p.currentPointIndex)] = pointOfFields(p.pointFields);
  return true;
}

}  // namespace kirvo
