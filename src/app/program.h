// The program's state for the whole run, owned by the run of the program and handed to every
// screen. What lasts for one visit of a screen belongs to that screen (docs/architecture.md
// says why each field here lasts the run).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/helptopics.h"
#include "map/basemap.h"
#include "model/colortable.h"
#include "model/settings.h"
#include "model/stormtrack.h"
#include "platform/machine.h"
#include "tui/poplists.h"
#include "tui/winstore.h"

namespace kirvo {

inline constexpr const char* kContinuePrompt = "Press any Key to Continue";
// Row-25 message of a text field whose text goes between double quotes in a data file.
inline constexpr const char* kNoQuoteMessage = "ERROR! A \" Cannot Be Stored In This Field";

struct Program {
  // The machine outlives the program.
  explicit Program(Machine& m) : machine(m), screen(m.text()), files(m.files()) {}

  Machine& machine;
  TextScreen& screen;
  DosFiles& files;

  Settings settings;
  ColorTable colors{};
  PaletteTable palette{};
  WindowStore windowStore;
  StormTrack stormTrack;     // the storm screens' current storm
  StormFileList stormFiles;  // the storm screens' current storm list
  // The page F1 opens, set by each screen with a HelpTopicScope.
  int16_t helpTopic = 0;
  BaseMapCoastline coastline;  // read by the first map of the run
  std::string paperSize;       // the plotter's last paper answer, kept for the rest of the run

  bool settingsSaveReported = false;  // a failed save of the defaults file was said this run

  // The colour table's entry for a role, as an int for the toolkit routines.
  int ct(role::Role r) const { return colors[static_cast<size_t>(r)]; }

  // Clears the text screen in ordinary text on the screen background, as every screen starts.
  void clearScreen() {
    screen.setColor(ct(role::ScreenText), ct(role::ScreenBackground));
    screen.clear();
  }
};

}  // namespace kirvo
