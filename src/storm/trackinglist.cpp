#include "storm/trackinglist.h"

#include <cmath>

#include "app/stormmessages.h"
#include "model/tracktemplates.h"
#include "platform/numtext.h"
#include "platform/text.h"
#include "storm/report.h"
#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/row25m.h"
#include "tui/scroll4.h"

namespace kirvo {

namespace {

void printLine(Program& p, int row, const std::string& line, float pressure) {
  TextScreen& s = p.screen;
  s.locate(row, 2);
  s.print(line);
  s.print(formatUsing(pressureTemplate(p.settings), {static_cast<double>(pressure)},
                      Overflow::Contain));
  s.newLine();
}

std::string legLine(const TrackStep& st) {
  const StormPoint& pt = st.point;
  if (st.leg.direction != "Stationary")
    return formatUsing(kListLeg,
                       {pt.date, pt.time, pt.latitude, pt.longitude, st.speed, st.leg.heading,
                        st.leg.direction, static_cast<double>(pt.wind)},
                       Overflow::Contain);
  return formatUsing(kListStationary,
                     {pt.date, pt.time, pt.latitude, pt.longitude, st.speed, st.leg.direction,
                      static_cast<double>(pt.wind)},
                     Overflow::Contain);
}

}  // namespace

std::string shortStormName(const Program& p) {
  std::string n = p.settings.stormSlots[0];
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

void showTrackingList(Program& p) {
  auto records = openCurrentStorm(p.files, p.settings);
  if (!records) {
    showCurrentStormError(p);
    return;
  }
  TextScreen& s = p.screen;
  const Settings& set = p.settings;
  p.clearScreen();
  MAKEW(s, {2, 2, 23, 79}, {FrameStyle::DoubleTopBottom, false, false}, p.ct(role::ListColour),
        p.ct(role::ScreenBackground));
  FASTPRTC(s, " TRACKING INFORMATION ON " + shortStormName(p) + " ", 1, p.ct(role::Emphasis));
  FASTPRT(s, "   DATE     TIME     LAT    LON  FWD SPEED  DIRECTION  WIND SPEED  C. PRESSURE", 2, 2,
          p.ct(role::BrightText));
  FASTPRT(s,
          "            (" + set.timeZone + ")                  (" + set.windUnits +
              ")                  (" + set.windUnits + ")       (" + set.pressureUnits + ")",
          3, 2, p.ct(role::BrightText));
  FASTPRT(s, "\xC6" + std::string(78, '\xCD') + "\xB5", 4, 1, p.ct(role::ListSeparator));

  // Lines that cannot be read are left out of the list and its legs; the user is told how
  // many before the list starts.
  int unreadable = 0;
  if (auto probe = openCurrentStorm(p.files, set)) {
    while (probe->next()) {
    }
    unreadable = probe->skipped();
  }
  if (records->cut())
    FASTPRTC(s, " This storm file is too long to read whole; only its beginning is listed ", 24,
             p.ct(role::Heading));
  else if (unreadable > 0)
    FASTPRTC(s,
             " " + std::to_string(unreadable) +
                 (unreadable == 1 ? " line of this storm file cannot be read and is left out "
                                  : " lines of this storm file cannot be read and are left out "),
             24, p.ct(role::Heading));

  TrackWalk walk(std::move(*records), set);
  auto first = walk.first();
  if (!first) {
    // A storm without points has nothing to sum up or print.
    ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
    p.machine.waitKey();
    return;
  }
  s.setColor(p.ct(role::ListText), p.ct(role::ScreenBackground));
  printLine(p, 5,
            formatUsing(kListFirst,
                        {first->date, first->time, first->latitude, first->longitude,
                         static_cast<double>(first->wind)},
                        Overflow::Contain),
            first->pressure);
  int rowCounter = 2;
  bool scrolling = false;
  while (auto step = walk.next()) {
    int row = rowCounter + 4;
    if (scrolling) {
      int top = 5, left = 2, bottom = 23, right = 79;
      SCROLL4(s, top, left, bottom, right, 1, 1, "");
      row = 23;
    }
    printLine(p, row, legLine(*step), step->point.pressure);
    if (rowCounter == 19) {
      ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
      p.machine.waitKey();
      ROW25M(s, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
      scrolling = true;
      rowCounter = 0;
      s.setColor(p.ct(role::ListText), p.ct(role::ScreenBackground));
    }
    ++rowCounter;
  }
  TrackSummary summary;
  summary.last = walk.last();
  summary.overall = walk.overall();
  summary.averageSpeed = walk.averageSpeed();
  summary.lastSpeed = walk.lastSpeed();
  ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
  p.machine.waitKey();
  showStormSummary(p, summary);
}

SummaryLines summaryLines(const Settings& set, std::string_view stormName,
                          const TrackSummary& sum) {
  const std::string name(stormName);
  SummaryLines lines;
  auto fill = [&](int n, std::string text) {
    lines.line[static_cast<size_t>(n)] = padded(std::move(text), 68);
    lines.filled |= 1u << n;
  };
  fill(4, "On " + sum.last.date + " at " + sum.last.time + " " + set.timeZone + ", " + name +
              " was a " + stormCategory(set, sum.last.wind) + ".");
  if (sum.averageSpeed != 0) {
    float heading = std::floor(sum.overall.heading * 10.0f) / 10.0f;
    float speed = std::floor(sum.averageSpeed);
    fill(3, "Its total movement has been on heading" + numberText(heading) + " degrees " +
                sum.overall.direction + " at" + numberText(speed) + " " + set.windUnits + ".");
  }
  const TrackToCity& city = set.trackToCity;
  if (city.name.substr(0, 4) != "NONE") {
    Leg seen =
        distanceAndHeading(city.longitude, city.latitude, sum.last.longitude, sum.last.latitude);
    fill(2, name + " was" + seen.distanceText + " miles from " + city.name + " at" +
                numberText(seen.heading) + " degrees " + seen.direction + ".");
    if (sum.lastSpeed > 0) {
      float mph = set.windUnits == "Kts" ? sum.lastSpeed * kKnotsToMph : sum.lastSpeed;
      float hours = std::floor(static_cast<float>(textValue(seen.distanceText)) / mph);
      fill(1, "Assuming a direct path, " + name + " is" + numberText(hours) + " Hrs from " +
                  city.name + ".");
    } else {
      fill(1, "");
    }
  }
  return lines;
}

void showStormSummary(Program& p, const TrackSummary& sum) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {6, 5, 14, 75}, {FrameStyle::Single, true, true}, p.ct(role::Window), 7);
  FASTPRTC(s, " STORM SUMMARY ", 5, p.ct(role::Heading));
  const SummaryLines lines = summaryLines(p.settings, shortStormName(p), sum);
  static constexpr int kRowOfLine[5] = {0, 13, 11, 9, 7};
  for (int n = 4; n >= 1; --n)
    if (lines.filled & (1u << n))
      FASTPRT(s, lines.line[static_cast<size_t>(n)], kRowOfLine[n], 7, p.ct(role::Emphasis));
  ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
  p.machine.waitKey();
  askHardCopy(p, lines);
}

}  // namespace kirvo
