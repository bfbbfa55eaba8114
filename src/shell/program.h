// The program's process-wide state, owned by the run of the program and handed to every screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "shell/colortable.h"
#include "shell/settings.h"
#include "storm/stormtrack.h"
#include "tui/winstore.h"

namespace kirvo {

inline constexpr const char* kContinuePrompt = "Press any Key to Continue";
inline const std::array<std::string, 2> kYesNoAnswers = {"YES", "NO"};
inline const std::array<std::string, 5> kStormUtilityChoices = {"List", "Update", "Edit", "Rename",
                                                                "Delete"};

// Help topics: the first help record of each screen's page.
namespace topic {
constexpr int16_t MainMenu = 41;
constexpr int16_t Configuration = 61;
constexpr int16_t NewStorm = 181;
constexpr int16_t StormUtilities = 201;
constexpr int16_t Matching = 221;
constexpr int16_t Map = 281;
constexpr int16_t TrackToCity = 341;
}  // namespace topic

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
  StormTrack stormTrack;     // the current storm, or the storms of the map
  StormFileList stormFiles;  // filled by listStormFiles
  int16_t helpTopic = 0;
  int16_t startupOptionS = 0;

  // ColorTable[n] as an int, for the toolkit routines.
  int ct(int n) const { return colors[static_cast<size_t>(n)]; }
};

}  // namespace kirvo
