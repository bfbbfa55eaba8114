// The search with its progress lines, the results, and the match file.
#include <chrono>
#include <string>
#include <vector>

#include "app/errorwindow.h"
#include "match/matchscreens.h"
#include "match/stormsearch.h"
#include "model/matchfile.h"
#include "model/stormfilename.h"
#include "platform/numtext.h"
#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

// Shows the screen now and then while the search runs: the lines are written for every file,
// but a slow terminal or window is not made to show each of them.
class ProgressShow {
 public:
  explicit ProgressShow(Machine& m) : machine_(m) {}
  void tick() {
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < kInterval) return;
    shown_ = true;
    machine_.checkPoint();
    last_ = std::chrono::steady_clock::now();
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{40};
  Machine& machine_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

std::vector<std::string> matchNames(const StormFileList& list) {
  return {list.names.begin() + 1, list.names.begin() + 1 + list.count};
}

// "ALLEN.'80" of "ALLEN.'80   ": the name up to the two characters after its apostrophe.
std::string shortName(const std::string& name) {
  size_t apostrophe = name.find('\'');
  if (apostrophe == std::string::npos) return name.substr(0, name.find_last_not_of(' ') + 1);
  return name.substr(0, apostrophe + 3);
}

bool isMatch(const std::vector<std::string>& names, const std::string& storm) {
  for (const std::string& name : names)
    if (sameStormFile(name, storm)) return true;
  return false;
}

PopList yesNoList(const Program& p, const char* heading, int choice) {
  PopList list = matchPopList(p, heading, 1, {kYesNoAnswers[0], kYesNoAnswers[1]}, 2, choice);
  list.hotKeyMode = 1;
  list.hotKeys = "YN";
  list.hotKeyFg = p.ct(role::ListColour);
  return list;
}

// Writes the match file and makes sure the current storm is one of the matches or is
// replaced by one of them; then saves the settings. True when the map has matches to offer.
bool writeMatchFile(Program& p, StormFileList& list) {
  std::vector<std::string> names = matchNames(list);
  std::string& current = p.settings.stormSlots[0];
  if (!isMatch(names, current)) {
    // An empty slot names no storm to offer.
    bool include = false;
    if (current.find_first_not_of(' ') != std::string::npos) {
      p.clearScreen();
      FASTPRT(p.screen, " <F1> HELP ", 24, 4, p.ct(role::Emphasis));
      FASTPRTC(p.screen, "Storm " + shortName(current) + " does not match search parameters...", 8,
               p.ct(role::BrightText));
      p.machine.beep();
      PopList question = yesNoList(p, "Include it?", 1);
      include = POPLISTX(p.machine, question) == 1;
    }
    if (include)
      names.push_back(current);
    else
      current.clear();
  }
  const bool written = p.files.rewrite(kMatchFileName, matchFileText(names));
  list.count = static_cast<int>(names.size());
  list.names.assign(1, std::string());
  list.names.insert(list.names.end(), names.begin(), names.end());
  list.numbers.assign(names.size() + 1, 0);

  if (!isMatch(names, current) && !names.empty()) {
    p.clearScreen();
    PopList choose = matchPopList(p, "Select New Default Storm", 15, names, 5, 1);
    int chosen = POPLISTX(p.machine, choose);
    current = chosen > 0 ? names[static_cast<size_t>(chosen - 1)] : "";
  }
  if (!written) {
    // The map must not offer an older match file as this search's result.
    p.clearScreen();
    showErrorWindow(p, "MATCH.DAT could not be written!", "The map will offer all Storm files.");
  }
  saveSettings(p.files, p.settings);
  return written && !names.empty();
}

}  // namespace

void showSearchProgress(Program& p, int file, int fileCount, int matches) {
  FASTPRTC(p.screen,
           "Checking Storm File" + numberText(long{file}) + " of" + numberText(long{fileCount}), 11,
           p.ct(role::Prompt));
  FASTPRTC(p.screen,
           "  " + numberText(long{matches}) + " Match" + (matches == 1 ? "" : "es") + " Found.  ",
           13, p.ct(role::Emphasis));
}

SearchOutcome searchStormFiles(Program& p, const MatchSession& session, StormFileList& list) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {9, 15, 14, 65}, {FrameStyle::Double, true, true}, p.ct(role::Window),
        p.ct(role::ScreenText));
  FASTPRTC(s, " Searching Storm Data Files ", 8, p.ct(role::Heading));
  ProgressShow show(p.machine);
  const int m =
      findMatchingStorms(p.files, p.settings, session.criteria, list, [&](int i, int n, int found) {
        showSearchProgress(p, i, n, found);
        show.tick();
      });
  p.machine.checkPoint();
  p.machine.events().arm(Event::F1);

  if (m > 0) {
    p.clearScreen();
    FASTPRT(s, " <F1> HELP ", 24, 4, p.ct(role::Emphasis));
    ROW25M(s, "Press <Enter> Key to Continue", 15, p.ct(role::Window));
    PopList results =
        matchPopList(p, numberText(long{m}) + " MATCHING STORM" + (m == 1 ? " " : "S "), 15,
                     matchNames(list), 5, 1);
    POPLISTX(p.machine, results);
  }
  p.clearScreen();
  FASTPRT(s, " <F1> HELP ", 24, 4, p.ct(role::Emphasis));
  if (m == 0) {
    p.machine.beep();
    FASTPRTC(s, "  No Matches Found!  ", 5, p.ct(role::KeyPrompt));
  }
  PopList change = yesNoList(p, "Change Search Parameters?", 2);
  if (POPLISTX(p.machine, change) == 1) {
    p.clearScreen();
    FASTPRTC(s, "One Moment, Please...", 12, p.ct(role::BrightText));
    return SearchOutcome::ChangeParameters;
  }
  return writeMatchFile(p, list) ? SearchOutcome::Offer : SearchOutcome::NothingToOffer;
}

}  // namespace kirvo
