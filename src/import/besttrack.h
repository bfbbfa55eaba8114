// NOAA's best-track history in its published layout (HURDAT2): a header line per storm
//   AL011851,            UNNAMED,     14,
// followed by one line per observation
//   18510625, 0000,  , HU, 28.0N,  94.8W,  80, -999, ...
// Only the date, time, position, wind and pressure of a point are used.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

struct BestTrackPoint {
  int year = 0, month = 0, day = 0;  // GMT
  int hour = 0, minute = 0;
  float latitude = 0;            // degrees north; south is negative
  float longitude = 0;           // degrees west, positive; east is negative
  int16_t wind = 0;              // knots; 0 when missing
  float pressure = 0;            // millibars; 0 when missing
  std::array<char, 2> status{};  // the system's status ("HU", "TS", "EX"), blanks when none
  int line = 0;
};

// The status field of a point line ("HU", "TS"), its blanks trimmed, two letters at most.
inline void setStatus(BestTrackPoint& p, std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  p.status = {};
  for (size_t i = 0; i < field.size() && i < p.status.size(); ++i) p.status[i] = field[i];
}

// A number that orders points by their time: later points give larger numbers.
inline long long timeOrder(int year, int month, int day, int hour, int minute) {
  return (((static_cast<long long>(year) * 13 + month) * 32 + day) * 24 + hour) * 60 + minute;
}
inline long long timeOrder(const BestTrackPoint& p) {
  return timeOrder(p.year, p.month, p.day, p.hour, p.minute);
}

struct BestTrackStorm {
  std::string id;                         // ATCF id, "AL011900": basin, number in the season, year
  std::string name;                       // as published, "UNNAMED" for the early storms
  std::vector<std::string> earlierNames;  // names it had before `name` (a deck's TWELVE)
  int year = 0;                           // the season, from the id
  int pointCount = 0;                     // as the header gives it
  int line = 0;
  std::vector<BestTrackPoint> points;
  int pointsLeftOut = 0;  // past kMaxHeldPoints, not read

  std::string basin() const { return id.substr(0, 2); }
};

struct BestTrackProblem {
  int line = 0;
  std::string message;
};

struct BestTrack {
  std::vector<BestTrackStorm> storms;
  std::vector<BestTrackProblem> problems;  // in the order found
  int skippedLines = 0;                    // malformed lines and points without a header
  int warnings = 0;                        // problems that skip nothing (point counts)
  std::vector<BestTrackProblem> notes;     // worth saying, but nothing wrong (another basin)
};

// The points of one storm held in memory at most: far more than a storm file holds, so that no
// real storm is cut, and few enough that no input can fill the memory.
inline constexpr int kMaxHeldPoints = 20000;
// Problems listed one by one at most; the rest are counted.
inline constexpr int kMaxListedProblems = 1000;

// A header line, or nullopt with the reason in `why`.
std::optional<BestTrackStorm> parseBestTrackHeader(std::string_view line, std::string* why);
// An observation line, or nullopt with the reason in `why`.
std::optional<BestTrackPoint> parseBestTrackPoint(std::string_view line, std::string* why);

// The HURDAT2 layout read line by line, holding one storm at a time: each storm is handed on
// when its last line has been read, each problem when it is found. A malformed line is
// reported and skipped; a malformed header skips the points that follow it up to the next
// header. A point count that differs from the header's is reported but the points are kept.
class BestTrackParser {
 public:
  using StormHandler = std::function<void(BestTrackStorm&&)>;
  using ProblemHandler = std::function<void(BestTrackProblem&&)>;
  BestTrackParser(StormHandler storm, ProblemHandler problem)
      : storm_(std::move(storm)), problem_(std::move(problem)) {}

  // One line of the file (not empty once trimmed), numbered from 1.
  void line(int number, std::string_view line);
  // After the last line: hands on the storm still open.
  void finish();
  int skippedLines() const { return skippedLines_; }  // malformed lines, points without a header
  int warnings() const { return warnings_; }          // problems that skip nothing

 private:
  void report(int line, std::string message);
  void closeStorm();
  void closeOrphans();

  StormHandler storm_;
  ProblemHandler problem_;
  std::optional<BestTrackStorm> current_;
  int linesInStorm_ = 0;  // point lines after the header, malformed ones too
  int orphanFirst_ = 0, orphanLast_ = 0, orphans_ = 0;  // points before any good header
  int skippedLines_ = 0, warnings_ = 0;
  std::string why_;
};

// The whole file at once, through the parser.
BestTrack parseBestTrack(std::string_view text);

}  // namespace kirvo
