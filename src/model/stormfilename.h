// The rule of storm file names that every screen which compares them shares.
#pragma once

#include <string_view>

namespace kirvo {

// Whether two storm file names name the same file: trailing blanks and case do not count.
bool sameStormFile(std::string_view a, std::string_view b);

// Whether a name read from a file (the match file, a storm slot of the defaults file) may be
// taken as a storm file name: a plain file name of at most 12 characters less its trailing
// blanks. One with a directory part ("..\\X.'80", "C:X.'80", "/etc/X"), "." or ".." would open
// a file outside the storm files path.
bool isPlainStormFileName(std::string_view name);

}  // namespace kirvo
