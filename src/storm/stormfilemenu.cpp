#include "storm/stormfilemenu.h"

#include <array>
#include <cctype>
#include <string>

#include "app/errorwindow.h"
#include "app/framedlist.h"
#include "app/savesettings.h"
#include "app/stormmessages.h"
#include "app/yesno.h"
#include "model/stormfile.h"
#include "model/stormfilename.h"
#include "platform/dosfiles.h"
#include "platform/text.h"
#include "storm/browser.h"
#include "storm/newstorm.h"
#include "storm/trackinglist.h"
#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/poplistx.h"

namespace kirvo {

namespace {

const std::array<std::string, 5> kStormUtilityChoices = {"List", "Update", "Edit", "Rename",
                                                         "Delete"};

// One storm of p.stormFiles (which must not be empty); returns its number, 0 after Esc.
int chooseStorm(Program& p, const char* heading, int rows, int maxColumns, const char* position,
                int choice) {
  const StormFileList& files = p.stormFiles;
  PopList list = framedPopList(
      p, heading, rows,
      std::vector<std::string>(files.names.begin() + 1, files.names.begin() + 1 + files.count),
      maxColumns, position, choice);
  return POPLISTX(p.machine, list);
}

// The number of the current storm in p.stormFiles, or `none`.
int currentStormItem(const Program& p, int none) {
  const StormFileList& files = p.stormFiles;
  for (int i = 1; i <= files.count; ++i)
    if (sameStormFile(files.names[static_cast<size_t>(i)], p.settings.stormSlots[0])) return i;
  return none;
}

void renameStorm(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {5, 20, 13, 60}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, " *** RENAME STORM *** ", 4, p.ct(role::Heading));
  FASTPRTC(s, "Current Storm Name: " + p.settings.stormSlots[0], 7, p.ct(role::Emphasis));
  FASTPRTR(s, "New Storm Name?", 9, 40, p.ct(role::Prompt));
  const std::string oldName = p.settings.stormSlots[0];
  if (!askStormName(p)) return;
  const std::string newName = p.settings.stormSlots[0];
  const std::string from = stormFilePath(p.settings, oldName);
  const std::string to = stormFilePath(p.settings, newName);
  if (!p.files.exists(from)) {
    p.settings.stormSlots[0] = oldName;
    showCurrentStormError(p);
    return;
  }
  // A file of the new name is never replaced: the storm keeps its old name and file.
  const bool taken = !sameStormFile(oldName, newName) && p.files.exists(to);
  if (taken || !p.files.rename(from, to)) {
    p.settings.stormSlots[0] = oldName;
    p.clearScreen();
    const std::string shown(withoutTrailingBlanks(taken ? newName : oldName));
    if (taken)
      showErrorWindow(p, "Storm File Exists!", "There is already a Storm file " + shown + ";",
                      "the Storm was not renamed.");
    else
      showErrorWindow(p, "Storm File Not Renamed!", shown + " could not be renamed.",
                      "Please check your Storm Files Path");
    return;
  }
  saveProgramSettings(p);
}

void deleteStorm(Program& p) {
  TextScreen& s = p.screen;
  int n = listStormFiles(p.files, p.settings, p.stormFiles);
  p.clearScreen();
  if (n == 0) {
    showNoStormFiles(p);
    return;
  }
  int f = chooseStorm(p, "Select Storm to Delete.", 15, 5, "0", currentStormItem(p, n + 1));
  if (f == 0) return;
  const std::string name = p.stormFiles.names[static_cast<size_t>(f)];
  const std::string path = stormFilePath(p.settings, name);

  p.clearScreen();
  MAKEW(s, {7, 20, 13, 60}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, " *** DELETE STORM FILE *** ", 6, p.ct(role::Heading));
  FASTPRTC(s, "Delete this Storm file?", 8, p.ct(role::Prompt));
  if (askYesNo(p, path, "09:27", 2) != 1) return;
  if (!p.files.remove(path)) {
    p.clearScreen();
    showErrorWindow(p, "Storm File Not Deleted!",
                    std::string(withoutTrailingBlanks(name)) + " could not be deleted.",
                    "Please check your Storm Files Path");
    return;
  }
  if (!sameStormFile(name, p.settings.stormSlots[0])) return;

  // The current storm is gone; without a new choice there is no current storm.
  n = listStormFiles(p.files, p.settings, p.stormFiles);
  p.clearScreen();
  int chosen = n > 0 ? chooseStorm(p, "Select New Default Storm", 15, 5, "0", 1) : 0;
  p.settings.stormSlots[0] = chosen > 0 ? p.stormFiles.names[static_cast<size_t>(chosen)] : "";
  saveProgramSettings(p);
}

}  // namespace

bool changeStormSelection(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {2, 15, 6, 65}, {FrameStyle::DoubleTopBottom, false, true}, p.ct(role::Window), 7);
  FASTPRTC(s, " *** CHANGE STORM SELECTION *** ", 1, p.ct(role::Heading));
  FASTPRTC(s, " Select a new Storm from the following list.", 3, p.ct(role::Prompt));
  FASTPRTC(s, " Use arrow keys to move highlight", 4, p.ct(role::Prompt));
  FASTPRTC(s, "Press <RETURN> when finished.", 5, p.ct(role::Prompt));
  if (listStormFiles(p.files, p.settings, p.stormFiles) == 0) {
    showNoStormFiles(p);
    return false;
  }
  int choice = chooseStorm(p, "STORMS", 10, 10, "2", currentStormItem(p, 0));
  if (choice != 0) {
    p.settings.stormSlots[0] = p.stormFiles.names[static_cast<size_t>(choice)];
    saveProgramSettings(p);
  }
  return true;
}

void showStormUtilities(Program& p) {
  TextScreen& s = p.screen;
  const HelpTopicScope help(p.helpTopic, topic::StormUtilities);
  p.clearScreen();
  MAKEW(s, {7, 15, 14, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, " *** CHANGE DEFAULT STORM *** ", 6, p.ct(role::Heading));
  FASTPRTC(s, "CURRENT STORM \xCD\xCD\xCD\x10 " + p.settings.stormSlots[0], 9,
           p.ct(role::Emphasis));
  int change = askYesNo(p, "Do you wish to change storms?", "10:26", 2);
  if (change == 0) return;
  if (change == 1 && !changeStormSelection(p)) return;

  p.clearScreen();
  FASTPRTC(s, " *** STORM UTILITY MENU *** ", 7, p.ct(role::Heading));
  PopList menu = menuList(" What do you want to do? ",
                          {kStormUtilityChoices.begin(), kStormUtilityChoices.end()}, "LUERD",
                          "08:27", 1, listColours(p));
  switch (POPLISTX(p.machine, menu)) {
    case 2:
      updateStorm(p);
      break;
    case 3:
      browseStorm(p);
      break;
    case 4:
      renameStorm(p);
      break;
    case 5:
      deleteStorm(p);
      break;
    default:
      showTrackingList(p);
      break;
  }
}

}  // namespace kirvo
