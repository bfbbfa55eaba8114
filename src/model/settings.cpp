#include "model/settings.h"

#include <cmath>
#include <limits>
#include <optional>

#include "model/stormfilename.h"
#include "platform/dosfiles.h"
#include "platform/fieldstream.h"
#include "platform/numtext.h"
#include "platform/text.h"

namespace kirvo {

void restoreDefaultSettings(Settings& settings) {
  settings = Settings{};
}

std::string settingsFileText(const Settings& s) {
  FieldWriter w;
  w.integer(0).text(s.autoAdvanceDelay).text(s.adapterType).text(s.monitorType);
  w.text(s.plotterType).text(s.plotterPort).text(s.defaultMap).text(s.stormFilesPath);
  w.text(s.plotFileName).text(s.timeZone).text(s.windUnits).text(s.pressureUnits).endLine();
  for (const std::string& slot : s.stormSlots) w.text(slot);
  w.endLine();
  w.text(s.drawLatLonLines).text(s.autoAdvance).text(s.spareFlag).text(s.annotateTrack);
  w.text(s.plot12HourProjection).text(s.pauseBetweenTracks).text(s.displayMethod).endLine();
  w.integer(s.mapWindow.left).integer(s.mapWindow.top).integer(s.mapWindow.right);
  w.integer(s.mapWindow.bottom).endLine();
  const TrackToCity& c = s.trackToCity;
  w.number(c.latitude).number(c.longitude).text(c.name).integer(c.mapX).integer(c.mapY).endLine();
  return w.str();
}

bool parseSettings(std::string_view data, Settings& s) {
  FieldReader r(data);
  bool ok = true;
  auto text = [&](std::string& into) {
    auto t = r.nextText();
    if (!t)
      ok = false;
    else
      into = *t;
  };
  auto number = [&]() -> double {
    auto v = r.nextNumber();
    if (!v) ok = false;
    return v.value_or(0.0);
  };
  auto int16 = [&](int16_t& into) {
    double v = roundHalfEven(number());
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
      ok = false;
    else
      into = static_cast<int16_t>(v);
  };
  auto single = [&](float& into) {
    double v = number();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      ok = false;
    else
      into = static_cast<float>(v);
  };
  int16_t ignored = 0;
  int16(ignored);
  for (std::string* f : {&s.autoAdvanceDelay, &s.adapterType, &s.monitorType, &s.plotterType,
                         &s.plotterPort, &s.defaultMap, &s.stormFilesPath, &s.plotFileName,
                         &s.timeZone, &s.windUnits, &s.pressureUnits})
    text(*f);
  for (std::string& slot : s.stormSlots) text(slot);
  for (std::string* f : {&s.drawLatLonLines, &s.autoAdvance, &s.spareFlag, &s.annotateTrack,
                         &s.plot12HourProjection, &s.pauseBetweenTracks, &s.displayMethod})
    text(*f);
  int16(s.mapWindow.left);
  int16(s.mapWindow.top);
  int16(s.mapWindow.right);
  int16(s.mapWindow.bottom);
  single(s.trackToCity.latitude);
  single(s.trackToCity.longitude);
  text(s.trackToCity.name);
  int16(s.trackToCity.mapX);
  int16(s.trackToCity.mapY);
  return ok;
}

namespace {

// Renames a damaged defaults file aside (kirvo6.DFT.bad, .bad2, ...): the user's settings may
// still be in it. Returns the new name, or empty when it could not be kept.
std::string keepAside(const DosFiles& files) {
  for (int n = 1; n <= 99; ++n) {
    std::string name = std::string(kDefaultsFileName) + ".bad";
    if (n > 1) name += std::to_string(n);
    if (files.exists(name)) continue;
    return files.rename(kDefaultsFileName, name) ? name : std::string();
  }
  return {};
}

}  // namespace

SettingsLoad loadSettings(const DosFiles& files, Settings& settings) {
  SettingsLoad load;
  auto data = files.read(kDefaultsFileName);
  Settings read = settings;
  if (data && parseSettings(*data, read)) {
    // A storm slot names a file in the storm files path, never one elsewhere.
    for (std::string& slot : read.stormSlots) {
      if (!withoutTrailingBlanks(slot).empty() && !isPlainStormFileName(slot)) {
        slot.clear();
        load.badStormSlot = true;
      }
    }
    settings = std::move(read);
    return load;
  }
  load.defaults = true;
  restoreDefaultSettings(settings);
  if (files.exists(kDefaultsFileName)) {
    load.keptAs = keepAside(files);
    // A file that cannot be kept is not written over either.
    if (load.keptAs.empty()) return load;
  }
  saveSettings(files, settings);
  return load;
}

bool saveSettings(const DosFiles& files, const Settings& settings) {
  const std::string text = settingsFileText(settings);
  Settings back;
  if (!parseSettings(text, back)) return false;
  return files.rewrite(kDefaultsFileName, text);
}

void applyMonitorColors(const Settings& settings, ColorTable& colors) {
  static constexpr int16_t kMono[22] = {0, 15, 15, 15, 15, 112, 112, 143, 240, 240, 0,
                                        7, 15, 0,  0,  0,  3,   1,   15,  15,  112, 127};
  static constexpr int16_t kColour[22] = {17, 28, 31, 47, 79, 113, 116, 207, 241, 244, 1,
                                          7,  15, 4,  2,  0,  2,   0,   15,  15,  32,  127};
  const int16_t* row = settings.monitorType == "MONOCHROME" ? kMono : kColour;
  for (int i = 1; i <= 22; ++i) colors[static_cast<size_t>(i)] = row[i - 1];
}

PaletteTable builtInPalette() {
  return {1,       63,      36,      38,      50,      54,      27,      34,      45,      46,
          52,      53,      2,       12,      20,      55,      0,       7,       63,      7,
          63,      63,      63,      7,       7,       7,       7,       7,       7,       7,
          7,       63,      2818048, 3289650, 63,      6711,    16128,   16191,   4138496, 7680,
          4128831, 8255,    5173,    1971253, 278303,  786474,  133148,  1457983, 0,       2960685,
          4144959, 2960685, 4144959, 4144959, 4144959, 2960685, 2960685, 2960685, 2960685, 2960685,
          2960685, 2960685, 2960685, 4144959};
}

}  // namespace kirvo
