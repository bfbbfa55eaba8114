// The program's process-wide state, owned by the run of the program and handed to every screen.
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
#include "platform/painter.h"
#include "tui/form.h"
#include "tui/winstore.h"

namespace kirvo {

inline constexpr const char* kContinuePrompt = "Press any Key to Continue";
// Row-25 message of a text field whose text goes between double quotes in a data file.
inline constexpr const char* kNoQuoteMessage = "ERROR! A \" Cannot Be Stored In This Field";
inline const std::array<std::string, 2> kYesNoAnswers = {"YES", "NO"};

// The storm map's state for the run: what the graphics set-up chose, the map points beside the
// track store, the flags of the drawing and the background saved under the last symbol.
struct StormMapState {
  int16_t nStorms = 0;        // storms to draw, the tag count of the storm selection
  float delaySetting = 0;     // seconds per storm hour, the number in autoAdvanceDelay
  int16_t tracksKept = 0;     // 1: storms 1-3 are loaded and projected from the last drawing
  int16_t plotCancelled = 0;  // 1 once F9 was pressed during the drawing
  BaseMapSetup baseMap;       // text grid, grid and city colours of the mode
  LandSeeds seeds{};          // with the fill colours of the mode
  std::array<int16_t, 6> trackColors{};               // entries 1-5
  std::array<uint16_t, 6> trackStyles{};              // entries 1-5, bit 15 first
  int symbolStoreWords = 8000;                        // capacity of the symbol background store
  std::array<int16_t, kTrackStoreSize + 1> pointX{};  // projected points, by track store index
  std::array<int16_t, kTrackStoreSize + 1> pointY{};
  PixelBlock symbolBackground;  // the pixels under the last symbol drawn
  LogicalPoint symbolAt;        // their top-left corner in map coordinates
  bool symbolStored = false;

  std::array<bool, 5> slotCut{};  // slots 1-4: the track store ran out while loading it
};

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
  StormFileList stormFiles;  // the storm file list the screens last read
  int16_t helpTopic = 0;
  // 1: the map's tag list offers the storms of the match file rather than every storm file.
  int16_t useMatchSelections = 0;
  int16_t startupOptionS = 0;
  BaseMapCoastline coastline;  // read by the first map of the run
  std::string paperSize;       // the plotter's last paper answer, kept for the rest of the run
  StormMapState stormMap;

  FormState form;                     // the navigation of the form being edited
  bool settingsSaveReported = false;  // a failed save of the defaults file was said this run

  // ColorTable[n] as an int, for the toolkit routines; n is best one of the role names.
  int ct(int n) const { return colors[static_cast<size_t>(n)]; }

  // Clears the text screen in ordinary text on the screen background, as every screen starts.
  void clearScreen() {
    screen.setColor(ct(role::ScreenText), ct(role::ScreenBackground));
    screen.clear();
  }
};

}  // namespace kirvo
