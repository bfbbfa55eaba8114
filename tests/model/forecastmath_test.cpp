#include "model/forecastmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kirvo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A track along a meridian, `degreesPer12h` north every 12 hours from `lat0`, to 120 hours,
// with the same 34-knot radii at every hour.
ForecastTrack meridianTrack(double lat0, double lon, double degreesPer12h, std::array<int, 4> r34) {
  ForecastTrack t{"OFCL", {}};
  for (int tau = 0; tau <= 120; tau += 12) {
    ForecastPoint p;
    p.tau = tau;
    p.valid = timeOfMinutes(minutesOf({2024, 9, 25, 6, 0}) + tau * 60);
    p.latitude = static_cast<float>(lat0 + degreesPer12h * tau / 12);
    p.longitude = static_cast<float>(lon);
    p.wind = 60;
    for (size_t q = 0; q < 4; ++q) p.radii[q] = r34[q];
    t.points.push_back(p);
  }
  return t;
}

// The spherical law of cosines, on its own.
double cosineLawNm(double lat1, double lon1, double lat2, double lon2) {
  const double a = lat1 * kPi / 180, b = lat2 * kPi / 180, d = (lon1 - lon2) * kPi / 180;
  return std::acos(
             std::min(1.0, std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(d))) *
         3440.065;
}

TEST(WindOutlook, AStormMovingStraightAtTheCity) {
  // From 25 N along 90 W, a degree every 12 hours, 100-mile radii all round; the city at
  // 30 N 90 W. The winds arrive when the distance left, 5 degrees less the hours gone, is the
  // radius: h = 12 (5 - 100 / (nm per degree)); the centre passes over it at 60 hours.
  const std::optional<WindOutlook> w =
      windOutlook(meridianTrack(25, 90, 1, {100, 100, 100, 100}), 30, 90);
  ASSERT_TRUE(w);
  const double nmPerDegree = 3440.065 * kPi / 180;
  ASSERT_TRUE(w->arrivalHour);
  EXPECT_EQ(*w->arrivalHour, std::ceil(12 * (5 - 100 / nmPerDegree)));
  EXPECT_NEAR(w->closestNm, 0, 1e-6);
  EXPECT_EQ(w->closestHour, 60);
}

TEST(WindOutlook, AStormPassingByReachesTheCityWithTheRadiiOfItsSide) {
  // North along 92 W; the city at 30 N 90 W lies east of the track: first in the north-east
  // quadrant (150 nm), abeam at 60 hours, then in the south-east (150 nm); the western radii
  // (40 nm) never count.
  const ForecastTrack t = meridianTrack(25, 92, 1, {150, 150, 40, 40});
  const std::optional<WindOutlook> w = windOutlook(t, 30, 90);
  ASSERT_TRUE(w);
  // Hour by hour: the city is east of the centre all along, so its radius is 150 nm.
  std::optional<double> arrival;
  for (int h = 0; h <= 120 && !arrival; ++h)
    if (cosineLawNm(25 + h / 12.0, 92, 30, 90) <= 150) arrival = h;
  ASSERT_TRUE(arrival);
  ASSERT_TRUE(w->arrivalHour);
  EXPECT_EQ(*w->arrivalHour, *arrival);
  EXPECT_NEAR(w->closestNm, cosineLawNm(30, 92, 30, 90), 0.01);
  EXPECT_EQ(w->closestHour, 60);

  // The same track with the eastern radii small and the western large: never reached.
  const std::optional<WindOutlook> west =
      windOutlook(meridianTrack(25, 92, 1, {40, 40, 150, 150}), 30, 90);
  ASSERT_TRUE(west);
  EXPECT_FALSE(west->arrivalHour);
}

TEST(WindOutlook, RadiiThatNeverReachTheCityGiveNoLine) {
  Forecast f;
  f.advisory = {2024, 9, 25, 6, 0};
  f.tracks.push_back(meridianTrack(25, 95, 1, {100, 100, 100, 100}));
  Settings s;
  s.trackToCity = {30, 90, "New Orleans, LA", 0, 0};
  const std::optional<WindOutlook> w = windOutlook(f.tracks[0], 30, 90);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->arrivalHour);
  EXPECT_EQ(windArrivalLine(f, s), "");

  // Nearer, the line: arrival and closest approach in the zone and miles shown.
  f.tracks[0] = meridianTrack(25, 90.5, 1, {100, 100, 100, 100});
  s.timeZone = "CDT";
  const std::optional<WindOutlook> near = windOutlook(f.tracks[0], 30, 90);
  ASSERT_TRUE(near && near->arrivalHour);
  const long long advisory = minutesOf(f.advisory);
  const double miles = cosineLawNm(30, 90.5, 30, 90) * 1.150779;
  EXPECT_EQ(
      windArrivalLine(f, s),
      "TS WINDS AT NEW ORLEANS, LA " +
          forecastShortTime(advisory + static_cast<long long>(*near->arrivalHour) * 60, "CDT") +
          " CDT, CLOSEST " + std::to_string(std::lround(miles)) + " MI 09/27 13:00");
  s.windUnits = "Kts";
  EXPECT_NE(windArrivalLine(f, s).find(", CLOSEST 26 NM "), std::string::npos);
  s.trackToCity.name = "NONE";
  EXPECT_EQ(windArrivalLine(f, s), "");
}

TEST(ForecastText, LabelsAndAdvisoryAsTheForecastersWriteThem) {
  // 26 September 2024 was a Thursday.
  const long long t = minutesOf({2024, 9, 26, 6, 0});
  EXPECT_EQ(forecastLabel(t, "EDT"), "2 AM THU");
  EXPECT_EQ(forecastLabel(t, "GMT"), "6 AM THU");
  EXPECT_EQ(forecastLabel(t + 6 * 60, "GMT"), "12 PM THU");
  EXPECT_EQ(forecastLabel(t - 6 * 60, "GMT"), "12 AM THU");
  EXPECT_EQ(forecastLabel(t - 7 * 60, "GMT"), "11 PM WED");
  EXPECT_EQ(forecastLabel(t + 30, "CST"), "12:30 AM THU");
  EXPECT_EQ(forecastShortTime(t, "EDT"), "09/26 02:00");
  Forecast f;
  f.advisory = {2024, 9, 26, 3, 0};
  Settings s;
  s.timeZone = "EST";
  EXPECT_EQ(advisoryLine(f, s), "ADVISORY 09/25 22:00 EST");
}

TEST(ConeRadius, TheTableOfTheSeasonLinearBetweenItsHours) {
  struct Case {
    int season;
    double hour, nm;
  } cases[] = {
      {2024, 0, 0},   {2024, 6, 13},    {2024, 12, 26},   {2024, 72, 99},
      {2024, 66, 90}, {2024, 120, 205}, {2024, 130, 205}, {2023, 96, 145},
      {2030, 48, 67}, {2015, 72, 122},  {2016, 60, 106},  {2010, 120, 225},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(coneRadiusNm(c.season, c.hour), c.nm) << c.season << " " << c.hour;
}

TEST(HourlyForecast, EveryHourBetweenTheForecastHours) {
  ForecastTrack t = meridianTrack(20, 86, 1.2, {120, 100, 80, 60});
  t.points.insert(t.points.begin() + 1, t.points[1]);
  t.points[1].tau = 3;
  t.points[1].latitude = 20.6f;
  const std::vector<ForecastHour> h = hourlyForecast(t);
  ASSERT_EQ(h.size(), 121u);
  EXPECT_EQ(h[3].hour, 3);
  EXPECT_NEAR(h[3].latitude, 20.6, 1e-5);
  EXPECT_NEAR(h[7].latitude, 20.6 + (21.2 - 20.6) * 4 / 9, 1e-5);
  EXPECT_EQ(h[120].hour, 120);
  EXPECT_NEAR(h[60].r34[0], 120, 1e-9);
}

}  // namespace
}  // namespace kirvo
