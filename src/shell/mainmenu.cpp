#include "shell/mainmenu.h"

#include <string>

#include "app/savesettings.h"
#include "cities/cityselect.h"
#include "mapscreen/stormselect.h"
#include "shell/configmenu.h"
#include "storm/newstorm.h"
#include "storm/stormfilemenu.h"
#include "tui/fastprt.h"
#include "tui/makew.h"

namespace kirvo {

namespace {

struct Choice {
  int row;
  const char* number;
  const char* text;
  int keyCol;  // column of the highlighted key letter
  char keyLetter;
};

constexpr Choice kChoices[] = {
    {5, " 0 ", "Configure Your System", 26, 'C'},
    {7, " 1 ", "Enter a New Storm", 34, 'N'},
    {9, " 2 ", "Update, Edit, List, or Print Storm", 26, 'U'},
    {11, " 3 ", "Track a Storm on the Map", 26, 'T'},
    {13, " 4 ", "Change Track-to City", 27, 'h'},
    {15, " 5 ", "Return to DOS", 36, 'D'},
};

// The choice a key stands for, -1 for none.
int choiceOfKey(const Key& key) {
  if (key.isExtended()) return -1;
  static const char* const kKeys[6] = {"0Cc", "1Nn", "2Uu", "3Tt", "4Hh", "5Dd"};
  for (int i = 0; i < 6; ++i)
    for (const char* k = kKeys[i]; *k; ++k)
      if (key.ch == static_cast<uint8_t>(*k)) return i;
  return -1;
}

void returnToDos(Program& p) {
  saveProgramSettings(p);
  p.screen.setColor(7, 0);
  p.screen.clear();
}

}  // namespace

void drawMainMenu(Program& p) {
  TextScreen& s = p.screen;
  p.machine.setTextMode();
  p.clearScreen();

  MAKEW(s, {21, 22, 22, 58}, {FrameStyle::Single, false, true}, p.ct(role::Window), 7);
  FASTPRT(s, "Track-To City: ", 21, 24, p.ct(role::Emphasis));
  FASTPRT(s, "Current Storm:", 22, 24, p.ct(role::Emphasis));
  FASTPRT(s, p.settings.trackToCity.name, 21, 39, p.ct(role::Prompt));
  FASTPRT(s, p.settings.stormSlots[0], 22, 39, p.ct(role::Prompt));

  MAKEW(s, {3, 15, 16, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRT(s, " H U R R I C A N E   T R A C K I N G   P R O G R A M ", 2, 14, p.ct(role::Heading));
  FASTPRTC(s, "* M a i n   M e n u *", 3, p.ct(role::Emphasis));
  for (const Choice& c : kChoices) {
    FASTPRT(s, c.number, c.row, 20, p.ct(role::Heading));
    FASTPRT(s, c.text, c.row, 26, p.ct(role::Prompt));
    FASTPRT(s, std::string(1, c.keyLetter), c.row, c.keyCol, p.ct(role::HotKey));
  }
  FASTPRTC(s, "\xCD\xCD\xCD\x10 SELECT OPTION \x11\xCD\xCD\xCD", 17, p.ct(role::KeyPrompt));
  FASTPRT(s, " <F1> HELP ", 24, 4, p.ct(role::Emphasis));
}

void showMainMenu(Program& p) {
  const HelpTopicScope help(p.helpTopic, topic::MainMenu);
  for (;;) {
    drawMainMenu(p);
    int choice = -1;
    while (choice < 0) {
      choice = choiceOfKey(p.machine.waitKey());
      if (choice < 0) p.machine.beep();
    }
    switch (choice) {
      case 0:
        configurationMenu(p);
        break;
      case 1:
        newStorm(p);
        break;
      case 2:
        showStormUtilities(p);
        break;
      case 3:
        selectMapStorms(p);
        break;
      case 4:
        selectTrackToCity(p);
        break;
      case 5:
        returnToDos(p);
        return;
      default:
        // The screens of the other choices come back here and the menu is drawn afresh.
        break;
    }
  }
}

}  // namespace kirvo
