#include "storm/pointform.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "model/trackmath.h"
#include "platform/numtext.h"
#include "platform/text.h"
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
  ROW25M(p.screen, text, 15, p.ct(role::Window));
  p.machine.beep();
}

void clearMessage(Program& p) {
  ROW25M(p.screen, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
}

// Checks a field's text when it is left: shows the messages, and says whether to edit the
// field again.
using PointCheck = FieldCheck (*)(Program&, std::string&);

FieldCheck refuse(Program& p, const char* text) {
  message(p, text);
  return FieldCheck::Revisit;
}

FieldCheck accept(Program& p) {
  clearMessage(p);
  return FieldCheck::Accept;
}

// A number the storm file could not hold (beyond single precision, say 1E99) is refused.
bool tooLarge(double value) {
  return !fitsSingle(value);
}

// A position off the map is only a warning: the value stays and the form goes on.
FieldCheck warnOffMap(Program& p, const std::string& text, double low, double high,
                      const char* warning) {
  double v = textValue(text);
  if (tooLarge(v)) return refuse(p, kNumberTooLargeMessage);
  if (v < low || v > high) {
    message(p, warning);
    return FieldCheck::Accept;
  }
  return accept(p);
}

FieldCheck checkLatitude(Program& p, std::string& t) {
  return warnOffMap(p, t, 0, 45, "WARNING! Latitude Off Map! ");
}

FieldCheck checkLongitude(Program& p, std::string& t) {
  return warnOffMap(p, t, 40, 110, "WARNING! Longitude Off Map! ");
}

FieldCheck checkDate(Program& p, std::string& t) {
  double month = textValue(t.substr(0, 2));
  double day = textValue(t.substr(3, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return refuse(p, "ERROR! Invalid Date");
  if (t.size() == 8 && t.substr(6) == "  ") t.replace(6, 2, todayText(p).substr(6));
  return accept(p);
}

FieldCheck checkTime(Program& p, std::string& t) {
  double hour = textValue(t.substr(0, 2));
  double minute = textValue(t.size() >= 2 ? t.substr(t.size() - 2) : "");
  if (hour < 0 || hour > 24 || minute < 0 || minute > 59) return refuse(p, "ERROR! Invalid Time");
  return accept(p);
}

// The wind must fit 16 bits in the units shown and in knots, as the file holds it.
FieldCheck checkWind(Program& p, std::string& t) {
  double limit = p.settings.windUnits == "MPH" ? std::numeric_limits<int16_t>::max()
                                               : static_cast<double>(kMaxStoredWind);
  if (std::fabs(roundHalfEven(textValue(t))) > limit) return refuse(p, kNumberTooLargeMessage);
  return accept(p);
}

FieldCheck checkPressure(Program& p, std::string& t) {
  double v = textValue(t);
  if (tooLarge(p.settings.pressureUnits == "in" ? v * kMillibarsPerInch : v))
    return refuse(p, kNumberTooLargeMessage);
  return accept(p);
}

// The six fields in form order: their prompt (right-aligned at column 54), row, places, type,
// edit mask and check. One table draws the form and edits it.
struct PointField {
  std::string (*prompt)(const Settings&);
  int row;
  int places;
  const char* type;
  const char* mask;
  std::string PointFields::*text;
  PointCheck check;
};

const PointField kPointFields[] = {
    {[](const Settings&) -> std::string { return "Storm's Latitude? (Between 0 & 45)"; }, 9, 5, "N",
     "", &PointFields::latitude, checkLatitude},
    {[](const Settings&) -> std::string { return "Storm's Longitude? (Between 40 & 110)"; }, 11, 5,
     "N", "", &PointFields::longitude, checkLongitude},
    {[](const Settings&) -> std::string { return "Date of Reading? (mm/dd/yy)"; }, 13, 8, "D", "",
     &PointFields::date, checkDate},
    {[](const Settings& s) { return "Time (" + s.timeZone + ")? (24 Hr Format- hh:mm)"; }, 15, 5,
     "SN", "\xF9\xF9:\xF9\xF9", &PointFields::time, checkTime},
    {[](const Settings& s) { return "Top Wind Speed? (" + s.windUnits + ")"; }, 17, 3, "N", "",
     &PointFields::wind, checkWind},
    {[](const Settings& s) { return "Central Pressure? (" + s.pressureUnits + ")"; }, 19, 5, "N",
     "", &PointFields::pressure, checkPressure},
};
constexpr int kFieldColumn = 56;

void drawForm(Program& p, PointFormMode mode, int16_t pointNumber) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {5, 15, 21, 65}, kFramedWindow, p.ct(role::Window), 7);
  std::string line = "Storm " + kArrow + " " + p.settings.stormSlots[0];
  if (mode == PointFormMode::Input) {
    FASTPRT(s, " *** INPUT STORM INFORMATION *** ", 4, 25, p.ct(role::Heading));
  } else {
    FASTPRT(s, " *** EDIT STORM INFORMATION *** ", 4, 26, p.ct(role::Heading));
    line += "  Datapoint " + kArrow + " " + numberText(static_cast<long>(pointNumber));
  }
  FASTPRTC(s, line, 7, p.ct(role::Emphasis));
  for (const PointField& f : kPointFields)
    FASTPRTR(s, f.prompt(p.settings), f.row, 54, p.ct(role::Prompt));
}

// Runs the six fields until the form is accepted or abandoned; false when abandoned.
bool runFields(Program& p, PointFields& t) {
  FormState f;
  startForm(f, 6);
  while (f.formCursor >= 1 && f.formCursor <= f.formFieldCount) {
    const PointField& field = kPointFields[f.formCursor - 1];
    std::string& text = t.*field.text;
    int exitCode = editFormField(p.machine, field.row, kFieldColumn, field.places, field.type, text,
                                 p.ct(role::Window), field.mask);
    nextFormField(f, exitCode, field.check(p, text));
  }
  return f.formCursor != form::Abandon;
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

PointFields fieldsOfPoint(const StormPoint& pt) {
  PointFields f;
  f.latitude = formNumber(pt.latitude, 5);
  f.longitude = formNumber(pt.longitude, 5);
  f.date = padded(pt.date, 8);
  f.time = padded(pt.time, 5);
  f.wind = formNumber(static_cast<long>(pt.wind), 3);
  f.pressure = formNumber(pt.pressure, 5);
  return f;
}

StormPoint pointOfFields(const PointFields& t, const PointFields& shown, const StormPoint& pt) {
  StormPoint out = pointOfFields(t);
  if (t.latitude == shown.latitude) out.latitude = pt.latitude;
  if (t.longitude == shown.longitude) out.longitude = pt.longitude;
  if (t.date == shown.date) out.date = pt.date;
  if (t.time == shown.time) out.time = pt.time;
  if (t.wind == shown.wind) out.wind = pt.wind;
  if (t.pressure == shown.pressure) out.pressure = pt.pressure;
  return out;
}

namespace {

// The form until the user accepts (true, the texts in `fields`) or leaves with Esc.
bool runPointForm(Program& p, PointFormMode mode, PointFields& fields, int16_t pointNumber) {
  drawForm(p, mode, pointNumber);
  for (;;) {
    if (!runFields(p, fields)) return false;
    FASTPRTC(p.screen, " Is This Data OK? (Y/N) ", 22, p.ct(role::KeyPrompt));
    p.machine.beep();
    Key k = p.machine.waitKey();
    if (k.isChar('y') || k.isChar('Y')) return true;
    p.machine.beep();
    FASTPRTC(p.screen, std::string(24, '\xCD'), 22, p.ct(role::Emphasis));
  }
}

}  // namespace

std::optional<StormPoint> editPointForm(Program& p, const StormPoint& point, int16_t pointNumber) {
  const PointFields shown = fieldsOfPoint(point);
  PointFields fields = shown;
  if (!runPointForm(p, PointFormMode::Edit, fields, pointNumber)) return std::nullopt;
  return pointOfFields(fields, shown, point);
}

std::optional<StormPoint> dataPointForm(Program& p, PointFormMode mode, PointFields fields,
                                        int16_t pointNumber) {
  if (!runPointForm(p, mode, fields, pointNumber)) return std::nullopt;
  return pointOfFields(fields);
}

}  // namespace kirvo
