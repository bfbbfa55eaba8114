// The match file: the names of the matching storms, handed from the search to the map's storm
// selection. One line per storm, the 12-character storm file name (with its trailing blanks)
// between double quotes, CR LF after each; nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

// In the current directory. The map opens it as "match.dat": the same file, as DOS names are
// found without regard to case.
inline constexpr const char* kMatchFileName = "MATCH.DAT";

// The file's bytes for these names, each padded with blanks to 12 characters.
std::string matchFileText(const std::vector<std::string>& names);

// The names of a match file, item by item in the general form of the data files, each padded
// with blanks to 12 characters. Only plain storm file names are taken (isPlainStormFileName);
// another is passed over.
std::vector<std::string> parseMatchFile(std::string_view data);

}  // namespace kirvo
