// The screens of the storm matching, shared between the criteria screens and the search.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "match/matchcriteria.h"
#include "tui/poplistx.h"

namespace kirvo {

// What the feature holds for one call.
struct MatchSession {
  MatchCriteria criteria;
  int strengthChoice = 0;  // the strength item chosen last, 0 before any
};

// Sets the storm location and the season from the latest point of the current storm (slot 1);
// a storm without points changes nothing. A latest date in no season keeps the season and
// beeps: false, and the caller prints "DATE ERROR" at the cursor over the screen it draws next.
bool readCurrentStormDefaults(Program& p, MatchCriteria& c);

// The two progress lines of the search, before file `file` of `fileCount` is looked at. Only
// the cells that change are rewritten, so a front end sends little more than the digits.
void showSearchProgress(Program& p, int file, int fileCount, int matches);

enum class SearchOutcome {
  Offer,             // the match file holds this search's matches
  NothingToOffer,    // no matches, or the match file could not be written
  ChangeParameters,  // the user asked to change the parameters
};
// Searches the storm files of `list`, shows the matches and asks whether to change the
// parameters; when not, writes the match file and settles the current storm. The list keeps
// the matches.
SearchOutcome searchStormFiles(Program& p, const MatchSession& session, StormFileList& list);

// A pop-up list of the matching screens: window ColorTable[11] on 7, title 15 on
// ColorTable[14], opening animation and shadow.
PopList matchPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                     int maxColumns, int choice);

}  // namespace kirvo
