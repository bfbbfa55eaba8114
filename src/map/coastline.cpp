#include "map/coastline.h"

#include <charconv>
#include <stdexcept>

namespace kirvo {

namespace {

constexpr std::array<std::string_view, kCoastlineTextLines> kText = {
#include "map/coastlinetable.inc"
};

}  // namespace

const std::array<std::string_view, kCoastlineTextLines>& coastlineText() {
  return kText;
}

void CoastlineReader::readThrough(int i) {
  if (i > kCoastlineEntries) i = kCoastlineEntries;
  auto number = [this]() {
    while (line_ < kText.size() && pos_ >= kText[line_].size()) {
      ++line_;
      pos_ = 0;
    }
    if (line_ >= kText.size()) throw std::logic_error("coastline text ends early");
    std::string_view s = kText[line_];
    int value = 0;
    auto [end, ec] = std::from_chars(s.data() + pos_, s.data() + s.size(), value);
    if (ec != std::errc()) throw std::logic_error("coastline text is not a number");
    pos_ = static_cast<size_t>(end - s.data());
    if (pos_ < s.size() && s[pos_] == ',') ++pos_;
    return static_cast<int16_t>(value);
  };
  while (next_ <= i) {
    table_.X[static_cast<size_t>(next_)] = number();
    table_.Y[static_cast<size_t>(next_)] = number();
    ++next_;
  }
}

CoastlineTable builtInCoastline() {
  CoastlineTable table;
  CoastlineReader reader(table);
  reader.readThrough(kCoastlineEntries);
  table.read = true;
  return table;
}

}  // namespace kirvo
