// The ATCF "a-deck" of one storm (aal092024.dat): for each advisory time the forecasts of the
// models and the official forecast, one comma-separated line per technique, forecast hour and
// wind-radii threshold:
//   AL, 09, 2024092603, 03, OFCL,  12, 273N,  845W, 120,  942, HU,  34, NEQ, 130, 120, 80, 100, ...
// The official forecast (OFCL) of the latest advisory becomes the storm's forecast file.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "import/besttrack.h"
#include "import/importoptions.h"
#include "model/forecast.h"

namespace kirvo {

// True when the first lines read as an a-deck: a deck line (two letters, a storm number, a
// date and hour) whose technique is another than BEST.
bool looksLikeADeck(std::string_view text);

struct ADeck {
  Forecast forecast;                      // the latest advisory's OFCL, then the aids asked for
  std::string id;                         // AL092024: basin, number, first year
  std::string name;                       // the last name the deck gives, "UNNAMED" when none
  std::vector<std::string> earlierNames;  // the names it gave before
  int year = 0;
  std::vector<BestTrackProblem> problems;  // any problem makes the deck unusable
};

// Reads the deck whole. The forecast holds the OFCL lines of the latest advisory time that has
// any, and for each of `aids` (upper case) its lines of that advisory time. Malformed lines,
// lines of another storm, a deck without OFCL lines and an aid without lines at the advisory
// are problems.
ADeck parseADeck(std::string_view text, const std::vector<std::string>& aids);

// kirvo-import for an a-deck: writes the forecast file beside the storm's file in the output
// directory. Returns the exit status; on any problem nothing is written.
int importADeck(const ImportOptions& o, std::string_view text, std::ostream& out,
                std::ostream& err);

}  // namespace kirvo
