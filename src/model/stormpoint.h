// One observation of a storm, and the storm file's line format: written by stormFileLine,
// read back by StormFileReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fieldstream.h"

namespace kirvo {

// In a storm file: GMT, knots, millibars. In memory: the time zone and units of the settings.
struct StormPoint {
  std::string date;     // "mm/dd/yy"
  std::string time;     // "hh:mm", 24-hour clock
  float latitude = 0;   // degrees north
  float longitude = 0;  // degrees west, positive
  int16_t wind = 0;
  float pressure = 0;
  bool operator==(const StormPoint&) const = default;
};

// The line of a storm file for a point already in stored units, CR LF included:
// "08/17/83","18:00",27.3,94.5,100,1013.271
std::string stormFileLine(const StormPoint& stored);
// The same added to the end of `out`: a whole file's lines without a text for each.
void appendStormFileLine(std::string& out, const StormPoint& stored);

// Reads the points of a storm file in stored units, in the general form of the data files
// (blanks before fields, quoted texts with commas, LF or CR LF line ends, fields across lines).
// A point with a field that does not fit its type (a text where a number belongs, a missing
// field, a number out of range) is passed over: reading goes on at the line after the one the
// point began on, so a bad line costs itself and nothing else.
class StormFileReader {
 public:
  // The data is not copied: it must outlive the reader.
  explicit StormFileReader(std::string_view data) : data_(data), fields_(data) {}

  // The next good point, or nullopt at the end of the data.
  std::optional<StormPoint> next();
  // How many points were passed over so far, and the lines (from 1) they began on.
  int skipped() const { return skipped_; }
  const std::vector<int>& skippedLines() const { return skippedLines_; }

 private:
  bool readPoint(StormPoint& p);
  void restartAfterLine(int line);

  std::string_view data_;
  size_t base_ = 0;   // offset in data_ of the first line fields_ reads
  int baseLine_ = 0;  // the lines of data_ before it
  FieldReader fields_;
  int skipped_ = 0;
  std::vector<int> skippedLines_;
};

}  // namespace kirvo
