#include "match/matchcriteria.h"

namespace kirvo {

const Season* seasonOf(std::string_view date) {
  std::string_view day = date.substr(0, 5);
  for (const Season& s : kSeasons)
    if (day >= s.start && day <= s.end) return &s;
  return nullptr;
}

int16_t minWindOf(int choice) {
  if (choice < 1 || choice > static_cast<int>(kStrengths.size())) return 0;
  return kStrengths[static_cast<size_t>(choice - 1)].minWind;
}

}  // namespace kirvo
