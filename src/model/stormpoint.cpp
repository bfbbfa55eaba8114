#include "model/stormpoint.h"

#include <cmath>
#include <limits>

#include "model/trackmath.h"
#include "platform/numtext.h"

namespace kirvo {

void appendStormFileLine(std::string& out, const StormPoint& p) {
  FieldWriter w(out);
  w.text(p.date).text(p.time).number(p.latitude).number(p.longitude).integer(p.wind);
  w.number(p.pressure).endLine();
}

std::string stormFileLine(const StormPoint& p) {
  std::string line;
  appendStormFileLine(line, p);
  return line;
}

namespace {

bool toSingle(std::optional<double> v, float& into) {
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return false;
  into = static_cast<float>(*v);
  return true;
}

// An integer field is rounded as an assignment to a 16-bit integer rounds; beyond its range
// the field does not fit.
bool toInt16(std::optional<double> v, int16_t& into) {
  if (!v) return false;
  double r = roundHalfEven(*v);
  if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
    return false;
  into = static_cast<int16_t>(r);
  return true;
}

}  // namespace

bool StormFileReader::readPoint(StormPoint& p) {
  auto date = fields_.nextView();
  if (!date) return false;
  auto time = fields_.nextView();
  if (!time) return false;
  p.date.assign(date->text);
  p.time.assign(time->text);
  // A wind the miles-per-hour screens cannot show would come back changed from an edit.
  return toSingle(fields_.nextNumber(), p.latitude) &&
         toSingle(fields_.nextNumber(), p.longitude) && toInt16(fields_.nextNumber(), p.wind) &&
         p.wind >= -kMaxStoredWind && p.wind <= kMaxStoredWind &&
         toSingle(fields_.nextNumber(), p.pressure);
}

void StormFileReader::restartAfterLine(int line) {
  // Line ends are counted as the field reader counts them: CR LF, a lone CR or a lone LF.
  size_t pos = base_;
  for (int n = 1; n <= line && pos < data_.size(); ++n) {
    while (pos < data_.size() && data_[pos] != '\r' && data_[pos] != '\n') ++pos;
    if (pos < data_.size()) {
      if (data_[pos] == '\r' && pos + 1 < data_.size() && data_[pos + 1] == '\n') ++pos;
      ++pos;
    }
  }
  base_ = pos;
  baseLine_ += line;
  fields_ = FieldReader(data_.substr(base_));
}

std::optional<StormPoint> StormFileReader::next() {
  while (!fields_.atEnd()) {
    int line = fields_.line();
    StormPoint p;
    if (readPoint(p)) return p;
    ++skipped_;
    skippedLines_.push_back(baseLine_ + line);
    restartAfterLine(line);
  }
  return std::nullopt;
}

}  // namespace kirvo
