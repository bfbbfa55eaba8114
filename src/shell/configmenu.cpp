#include "shell/configmenu.h"

#include <array>
#include <utility>
#include <vector>

#include "app/framedlist.h"
#include "app/savesettings.h"
#include "platform/fieldstream.h"
#include "platform/text.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/form.h"
#include "tui/formfield.h"
#include "tui/makew.h"
#include "tui/poplistx.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

constexpr size_t kPathPlaces = 44;
const char* const kHeading = " *** SYSTEM CONFIGURATION MENU *** ";

struct ConfigList {
  const char* heading;
  std::vector<std::string> items;
  int hotKeyMode;
  const char* hotKeys;  // empty: built by the list (mode 1) or none (mode 0)
  const char* position;
  std::string Settings::*field;
};

// In the order they are visited.
const std::array<ConfigList, 8>& lists() {
  static const std::array<ConfigList, 8> kLists = {{
      {"Adapter Type?", {"CGA", "EGA", "VGA"}, 1, "CEV", "05:09", &Settings::adapterType},
      {"Default Map? ",
       {"GULF", "EAST", "FULL", "LAST"},
       1,
       "GEFL",
       "05:26",
       &Settings::defaultMap},
      {"Plotter Type?",
       {"NONE", "HP7470A", "HP7475A", "HP7550A", "HP COLORPRO", "EPSON HI80"},
       1,
       "N045CE",
       "05:43",
       &Settings::plotterType},
      {"Plotter Port?",
       {"NONE", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "FILE"},
       0,
       "",
       "05:60",
       &Settings::plotterPort},
      {"Monitor Type?", {"COLOR", "MONOCHROME"}, 1, "CM", "18:09", &Settings::monitorType},
      {" Time Zone?  ",
       {"GMT", "CST", "CDT", "EST", "EDT", "AST"},
       0,
       "",
       "14:26",
       &Settings::timeZone},
      {" Wind Speed? ", {"MPH", "Kts"}, 1, "", "18:43", &Settings::windUnits},
      {" C. Pressure?", {"in", "mb"}, 1, "", "18:60", &Settings::pressureUnits},
  }};
  return kLists;
}

// The item numbers the menu starts from; 0 for a value that matches no item.
std::array<int, 8> itemNumbers(const Settings& s) {
  std::array<int, 8> items{};
  for (size_t i = 0; i < 8; ++i) {
    const ConfigList& list = lists()[i];
    const std::string& value = s.*list.field;
    for (size_t k = 0; k < list.items.size(); ++k)
      if (list.items[k] == value) items[i] = static_cast<int>(k) + 1;
  }
  items[4] = s.monitorType == "COLOR" ? 1 : 2;
  items[6] = s.windUnits == "MPH" ? 1 : 2;
  items[7] = s.pressureUnits == "in" ? 1 : 2;
  return items;
}

// Shows list i with its item (no highlight for 0), or makes it active and returns the choice.
int runList(Program& p, size_t i, int item, bool active) {
  const ConfigList& def = lists()[i];
  PopList list = menuList(def.heading, def.items, def.hotKeys, def.position, 0, listColours(p));
  list.hotKeyMode = def.hotKeyMode;
  list.explode = 0;
  list.shadow = 0;
  // The list being answered is shown inverted.
  if (active) std::swap(list.fg, list.bg);
  list.titleFg = list.fg;
  list.titleBg = list.bg;
  if (active) {
    list.choice = item;
  } else {
    list.choice = item > 0 ? -item : -1;
    list.noHighlight = item == 0;
  }
  return POPLISTX(p.machine, list);
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string pathText(const std::string& path) {
  return padded(path, kPathPlaces);
}

void drawPathScreen(Program& p, const std::string& storms, const std::string& plotFile) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {5, 6, 11, 76}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, kHeading, 4, p.ct(role::Heading));
  FASTPRTR(s, "Storm Files Path:", 7, 27, p.ct(role::Prompt));
  FASTPRTR(s, "Plot File Path/Name:", 9, 27, p.ct(role::Prompt));
  FASTPRT(s, storms, 7, 29, p.ct(role::BrightText));
  FASTPRT(s, plotFile, 9, 29, p.ct(role::BrightText));
}

}  // namespace

std::string stormFilesPathOf(std::string text) {
  size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  // The closing "\" is kept even past the 44 places: without it the last directory would
  // become the start of every storm file's name.
  if (!text.empty() && text.back() != '\\') text += '\\';
  return trimmed(text);
}

void configurationMenu(Program& p) {
  TextScreen& s = p.screen;
  const HelpTopicScope help(p.helpTopic, topic::Configuration);
  p.clearScreen();
  MAKEW(s, {3, 6, 23, 76}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRTC(s, kHeading, 2, p.ct(role::Heading));

  std::array<int, 8> items = itemNumbers(p.settings);
  for (size_t i = 0; i < 8; ++i) runList(p, i, items[i], false);
  for (size_t i = 0; i < 8; ++i) {
    int choice = runList(p, i, items[i], true);
    // Esc keeps the list's previous item.
    if (choice >= 1 && choice <= static_cast<int>(lists()[i].items.size())) items[i] = choice;
    runList(p, i, items[i], false);
  }

  std::string storms = pathText(p.settings.stormFilesPath);
  std::string plotFile = pathText(p.settings.plotFileName);
  drawPathScreen(p, storms, plotFile);
  FormState f;
  startForm(f, 2);
  while (f.formCursor >= 1 && f.formCursor < 3) {
    int exitCode = 0;
    std::string& path = f.formCursor == 1 ? storms : plotFile;
    exitCode =
        editFormField(p.machine, f.formCursor == 1 ? 7 : 9, 29, static_cast<int>(kPathPlaces), "U",
                      path, p.ct(role::ScreenBackground));
    // The defaults file holds the paths between double quotes.
    FieldCheck check = FieldCheck::Accept;
    if (exitCode != fentry::Esc && !isQuotableText(path)) {
      ROW25M(s, kNoQuoteMessage, 15, p.ct(role::Window));
      p.machine.beep();
      check = FieldCheck::Revisit;
    } else {
      ROW25M(s, " ", p.ct(role::ScreenBackground), p.ct(role::ScreenBackground));
    }
    nextFormField(f, exitCode, check);
  }
  if (f.formCursor == form::Abandon) return;

  Settings& set = p.settings;
  set.stormFilesPath = stormFilesPathOf(storms);
  set.plotFileName = trimmed(plotFile);
  for (size_t i = 0; i < 8; ++i) {
    // A value that matched no item and was left so stays as it was.
    if (items[i] >= 1) set.*lists()[i].field = lists()[i].items[static_cast<size_t>(items[i] - 1)];
  }
  saveProgramSettings(p);
  applyMonitorColors(set, p.colors);
}

}  // namespace kirvo
