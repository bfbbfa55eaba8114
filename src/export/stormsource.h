// The storm files an export reads: files and directories named on the command line, read
// through the model's own storm file reader, so the points are those the tracking list shows.
#pragma once

#include <string>
#include <vector>

#include "model/stormpoint.h"
#include "platform/dosfiles.h"

namespace kirvo {

struct StormFileRef {
  std::string dir;   // host directory, ending in "/" (empty: the working directory)
  std::string name;  // the file name, "ALLEN.'80"
  std::string path() const { return dir + name; }
};

struct StormInputs {
  std::vector<StormFileRef> files;    // in the order given, a directory's sorted; each once
  std::vector<std::string> problems;  // inputs that cannot be read, one line each
};

// Each input is a storm file or a directory of them (every NAME.'YY in it).
StormInputs stormInputs(const DosFiles& files, const std::vector<std::string>& inputs);

// How much of a storm file is read: 400 points take about 20 KB, with room for odd spacing.
inline constexpr size_t kStormFileReach = 64 * 1024;

struct StormRead {
  bool opened = false;
  std::vector<StormPoint> points;     // stored units, in the order of the file, 400 at most
  std::vector<std::string> problems;  // "PATH:LINE: ..." for each line left out
  std::vector<std::string> warnings;  // read, but worth saying (a file cut short)
};

StormRead readStorm(const DosFiles& files, const StormFileRef& ref);

}  // namespace kirvo
