// The one settings record of the program and its defaults file kirvo6.DFT.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/colortable.h"
#include "model/mapview.h"
#include "model/tracktocity.h"

namespace kirvo {

class DosFiles;

inline constexpr const char* kDefaultsFileName = "kirvo6.DFT";

// Text values are compared exactly and case-sensitively with their fixed lists.
struct Settings {
  std::string autoAdvanceDelay = "0.01";
  std::string adapterType = "CGA";
  std::string monitorType = "COLOR";
  std::string plotterType = "NONE";
  std::string plotterPort = "NONE";
  std::string defaultMap = "FULL";
  std::string stormFilesPath;  // empty, or a directory ending in "\"
  std::string plotFileName = "KIRVO.PLT";
  std::string timeZone = "GMT";
  std::string windUnits = "MPH";
  std::string pressureUnits = "in";
  std::array<std::string, 4> stormSlots{"GALV1900.'00", "", "", ""};  // slot 1 is the current storm
  std::string drawLatLonLines = "Y";
  std::string autoAdvance = "Y";
  std::string spareFlag = "N";  // carried through load and save; nothing reads it
  std::string annotateTrack = "D";
  std::string plot12HourProjection = "N";
  std::string pauseBetweenTracks = "N";
  std::string displayMethod = "S";
  MapView mapWindow;
  TrackToCity trackToCity;
  bool operator==(const Settings&) const = default;
};

// Sets every field to its default.
void restoreDefaultSettings(Settings& settings);
// The five lines of the defaults file, CR LF after each.
std::string settingsFileText(const Settings& settings);
// Reads the 32 fields of the defaults file in order into the record; false when a field is
// missing or is not a number where a number belongs (the record may then be partly filled).
bool parseSettings(std::string_view data, Settings& settings);
// What loadSettings did.
struct SettingsLoad {
  bool defaults = false;  // the defaults were taken (and written)
  // A defaults file there was but could not be read is kept under this name, renamed aside
  // before the defaults were written; empty when there was none or it could not be kept.
  std::string keptAs;
  // A storm slot held no plain storm file name (a path, or too long): it was read as empty.
  bool badStormSlot = false;
};
// Reads the defaults file into the record; a file that is missing, short or unreadable gives the
// defaults, which are then written. Never fails towards the caller.
SettingsLoad loadSettings(const DosFiles& files, Settings& settings);
// Writes the whole record to the defaults file, replacing it. A file that cannot be written
// leaves the old one as it was; the record stays valid in memory either way. A record whose
// file would not read back (a number beyond single precision) is not written.
bool saveSettings(const DosFiles& files, const Settings& settings);
// Fills entries 1 to 22 of the colour table for the monitor of the settings.
void applyMonitorColors(const Settings& settings, ColorTable& colors);

}  // namespace kirvo
