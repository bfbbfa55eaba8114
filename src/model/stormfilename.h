// The rule of storm file names that every screen which compares them shares.
#pragma once

#include <string_view>

namespace kirvo {

// Whether two storm file names name the same file: trailing blanks and case do not count.
bool sameStormFile(std::string_view a, std::string_view b);

}  // namespace kirvo
