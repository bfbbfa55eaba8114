#include "storm/report.h"

#include "app/errorwindow.h"
#include "app/stormmessages.h"
#include "app/yesno.h"
#include "model/stormfile.h"
#include "model/tracktemplates.h"
#include "model/trackwalk.h"
#include "platform/numtext.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "storm/trackinglist.h"
#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kFormFeedLine = "\f\r\n";

std::string pageHeading(const Settings& s) {
  const std::string rule(80, '=');
  std::string h = std::string(35, ' ') + padded(s.stormSlots[0], 12) + kLineEnd;
  h += rule + kLineEnd;
  h += "PT   DATE      TIME    LAT    LON  FWD SPEED  DIRECTION  WIND SPEED  C. PRESSURE";
  h += kLineEnd;
  h += "               (" + s.timeZone + ")                 (" + s.windUnits +
       ")                  (" + s.windUnits + ")       (" + s.pressureUnits + ")" + kLineEnd;
  h += rule + kLineEnd;
  return h;
}

std::string pointLine(const Settings& s, const std::string& line, float pressure) {
  return line + formatUsing(pressureTemplate(s), {static_cast<double>(pressure)}) + kLineEnd;
}

}  // namespace

std::optional<std::string> stormReportText(const DosFiles& files, const Settings& settings,
                                           const SummaryLines& summary) {
  auto records = openCurrentStorm(files, settings);
  if (!records) return std::nullopt;
  TrackWalk walk(std::move(*records), settings);
  std::string out = pageHeading(settings);
  int pageLines = 1;
  auto first = walk.first();
  if (first) {
    out +=
        pointLine(settings,
                  formatUsing(kReportFirst, {first->date, first->time, first->latitude,
                                             first->longitude, static_cast<double>(first->wind)}),
                  first->pressure);
    int number = 2;
    while (auto st = walk.next()) {
      if (pageLines > 51) {
        out += kFormFeedLine + pageHeading(settings);
        pageLines = 1;
      }
      const StormPoint& pt = st->point;
      std::string line =
          st->leg.direction != "Stationary"
              ? formatUsing(kReportLeg, {static_cast<double>(number), pt.date, pt.time, pt.latitude,
                                         pt.longitude, st->speed, st->leg.heading,
                                         st->leg.direction, static_cast<double>(pt.wind)})
              : formatUsing(kReportStationary, {static_cast<double>(number), pt.date, pt.time,
                                                pt.latitude, pt.longitude, st->speed,
                                                st->leg.direction, static_cast<double>(pt.wind)});
      out += pointLine(settings, line, pt.pressure);
      ++pageLines;
      ++number;
    }
  }
  if (pageLines > 50) {
    out += kFormFeedLine + pageHeading(settings);
    pageLines = 1;
  }
  out += kLineEnd;
  auto summaryLine = [&](int n) { out += "  " + summary.line[static_cast<size_t>(n)] + kLineEnd; };
  summaryLine(4);
  summaryLine(3);
  if (settings.trackToCity.name.substr(0, 4) != "NONE") {
    summaryLine(2);
    summaryLine(1);
  }
  out += "\f";
  return out;
}

void printStormReport(Program& p, const SummaryLines& summary) {
  auto text = stormReportText(p.files, p.settings, summary);
  if (!text) {
    showCurrentStormError(p);
    return;
  }
  Printer printer(p.machine.printerDestination());
  if (!printer.open()) {
    showErrorWindow(p, "Printer Not Ready!", "Please check that the printer is on line",
                    "and that KIRVO_PRINTER names it.");
    return;
  }
  bool ok = printer.write(*text);
  ok = printer.close() && ok;
  if (!ok)
    showErrorWindow(p, "Printer Error!", "The report could not be printed whole.",
                    "Please check the printer and try again.");
}

void askHardCopy(Program& p, const SummaryLines& summary) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {7, 15, 12, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, " *** PRINT STORM DATA *** ", 6, p.ct(role::Heading));
  if (askYesNo(p, "Do you want hard copy?", "08:28", 2) != 1) return;
  ROW25M(s, "PRINTING...PLEASE WAIT", 15, p.ct(role::Window));
  printStormReport(p, summary);
}

}  // namespace kirvo
