// The storm-matching search: which storm files meet the criteria. Pure: it reads the files and
// draws nothing; the caller shows the progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "match/matchcriteria.h"
#include "model/settings.h"
#include "model/stormtrack.h"
#include "platform/dosfiles.h"

namespace kirvo {

// The years criterion of a storm file name: the two characters after its apostrophe between
// startYear and endYear, compared as texts. Needs no reading of the file.
bool yearsMatch(const MatchCriteria& c, std::string_view fileName);

// The criteria of options 2 to 5 over the points of a storm file (in stored units), against
// the track-to city of the settings. Each used option needs some point that meets it; one
// point may meet one and another point another. With the season used the points are first
// converted to the shown units, so the season and the strength see the shown date and wind;
// otherwise they are tested as stored.
bool pointsMatch(const MatchCriteria& c, const Settings& s, std::string_view data);

// False when some used criterion of options 2 to 5 can be met by no point at all (an empty
// square, a season that ends before it starts, a strength no wind exceeds, a strength place
// that is none of the three): then no file can match and none needs reading.
bool canMatchAnyPoint(const MatchCriteria& c, const Settings& s);

// Called before each file is looked at: file i of n, with the matches found so far.
using SearchProgress = std::function<void(int file, int fileCount, int matches)>;

// Searches the storm files of the list (in stormFilesPath) and moves the matching names to the
// front of it, in list order; the list's count becomes the number of matches, which is
// returned. A file is opened only when one of options 2 to 5 is used and its years match; a
// file that cannot be read matches no point.
int findMatchingStorms(const DosFiles& files, const Settings& s, const MatchCriteria& c,
                       StormFileList& list, const SearchProgress& progress = {});

}  // namespace kirvo
