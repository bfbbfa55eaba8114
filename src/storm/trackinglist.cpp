#include "storm/trackinglist.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/stormmessages.h"
#include "model/forecast.h"
#include "model/forecastmath.h"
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
  // The pressure may run on towards the frame: four places after its field.
  std::string text = formatUsing(pressureTemplate(p.settings) + "    ",
                                 {static_cast<double>(pressure)}, Overflow::Contain);
  text.erase(std::max<size_t>(text.find_last_not_of(' ') + 1, 5));
  s.print(text);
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

std::string unreadableLinesMessage(const std::string& file, const std::vector<int>& lines) {
  // Three line numbers at most, so the message stays inside the frame's bottom line.
  constexpr size_t kNamed = 3;
  std::string numbers;
  for (size_t i = 0; i < lines.size() && i < kNamed; ++i)
    numbers += (i == 0 ? " " : ", ") + std::to_string(lines[i]);
  if (lines.size() > kNamed) numbers += " and " + std::to_string(lines.size() - kNamed) + " more";
  if (lines.size() == 1)
    return " Line" + numbers + " of " + file + " cannot be read and is left out ";
  return " Lines" + numbers + " of " + file + " cannot be read and are left out ";
}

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

  // Lines that cannot be read are left out of the list and its legs; the user is told which
  // before the list starts.
  std::vector<int> unreadable;
  bool empty = true;
  if (auto probe = openCurrentStorm(p.files, set)) {
    while (probe->next()) empty = false;
    unreadable = probe->skippedLines();
  }
  if (records->cut())
    FASTPRTC(s, " This storm file is too long to read whole; only its beginning is listed ", 24,
             p.ct(role::Heading));
  else if (!unreadable.empty())
    FASTPRTC(s, unreadableLinesMessage(shortStormName(p), unreadable), 24, p.ct(role::Heading));
  else if (empty)
    FASTPRTC(s, " " + shortStormName(p) + " holds no storm points yet ", 24, p.ct(role::Heading));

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
    // Without a heading (back where it began) or a speed (no time passed) the sentence says
    // only what is known.
    std::string moved = " Stationary";
    if (sum.overall.direction != "Stationary")
      moved = " on heading" + numberText(std::floor(sum.overall.heading * 10.0f) / 10.0f) +
              " degrees " + sum.overall.direction;
    if (sum.averageSpeed > 0)
      moved += " at" + numberText(std::floor(sum.averageSpeed)) + " " + set.windUnits;
    fill(3, "Its total movement has been" + moved + ".");
  }
  const TrackToCity& city = set.trackToCity;
  if (city.name.substr(0, 4) != "NONE") {
    Leg seen =
        distanceAndHeading(city.longitude, city.latitude, sum.last.longitude, sum.last.latitude);
    const bool oneMile = seen.distanceText == " 1";
    std::string where =
        name + " was" + seen.distanceText + (oneMile ? " mile" : " miles") + " from " + city.name;
    if (seen.direction != "Stationary")
      where += " at" + numberText(seen.heading) + " degrees " + seen.direction;
    fill(2, where + ".");
    if (sum.lastSpeed > 0) {
      float mph = set.windUnits == "Kts" ? sum.lastSpeed * kKnotsToMph : sum.lastSpeed;
      float hours = std::floor(static_cast<float>(textValue(seen.distanceText)) / mph);
      fill(1, "Assuming a direct path, " + name + " is" + numberText(hours) +
                  (hours == 1 ? " Hr from " : " Hrs from ") + city.name + ".");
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
  // With a forecast: when its tropical-storm winds may reach the city, under the summary.
  std::optional<Forecast> f = loadForecast(p.files, p.settings, p.settings.stormSlots[0]);
  if (f && forecastIsCurrent(*f, sum.last, p.settings.timeZone)) {
    std::string line = windArrivalLine(*f, p.settings);
    if (!line.empty()) FASTPRT(s, padded(line.substr(0, 68), 68), 16, 7, p.ct(role::Emphasis));
  }
  ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
  p.machine.waitKey();
  askHardCopy(p, lines);
}

}  // namespace kirvo
