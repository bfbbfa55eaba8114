// Storm file names for imported storms: NAME.'YY, the name cut to 8 characters.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kirvo {

// The name as a storm file name can hold it: upper case, letters A-Z and digits only (blanks,
// hyphens and every other character dropped: "TWENTY-TWO" gives "TWENTYTW"), cut to 8.
std::string cleanStormName(std::string_view name);

// True when the name gives no usable file name: "UNNAMED" or nothing left after cleaning.
bool isUnnamed(std::string_view name);

// NAME.'YY, with the last two digits of the year: ("GALV1900", 1900) is "GALV1900.'00".
std::string importFileName(std::string_view cleanName, int year);

// Hands out the file names of one import run. A storm with a name gets NAME.'YY; an unnamed
// storm, or a named one whose NAME.'YY an earlier storm of the run already has, gets its ATCF
// id instead ("AL011900.'00"). Names given by the user (--name ID=NAME) come before the
// published ones.
class StormFileNamer {
 public:
  void giveName(const std::string& id, const std::string& name) { given_[id] = name; }

  // The file name of the storm, or "" when even its id is taken.
  std::string fileNameFor(const std::string& id, std::string_view publishedName, int year);

 private:
  std::map<std::string, std::string> given_;
  std::set<std::string> used_;
};

}  // namespace kirvo
