// Listing files by a DOS wildcard pattern.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfiles.h"

namespace kirvo {

constexpr int kFindCountOnly = 0x8000;

// Searches for plain files matching `pattern` (directory allowed, at most 63 characters); the
// low byte of `count` is the attribute mask. With kFindCountOnly set in `count` the files are
// only counted; otherwise the i-th name found is copied over the first characters of names[i]
// (elements already hold 12 blanks; elements missing are added). On return `count` holds the
// number of files found, or -1 when the search fails.
void FINDFILES(const DosFiles& files, std::string_view pattern, std::vector<std::string>& names,
               int& count);

}  // namespace kirvo
