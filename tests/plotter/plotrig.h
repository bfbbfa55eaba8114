// What the plotter tests share: storms written as storm files and loaded into the track store
// the way the map leaves them, a plot recorded line by line, the comparison of plots, and ink
// in a plot rendered by hp2xx.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "model/stormfile.h"
#include "platform/render.h"
#include "plotter/hpgl.h"

namespace kirvo::test {

// A storm file: its 12-character name and its lines in stored units.
struct StormFixture {
  std::string name;
  std::string lines;
};

// The two storms of the fixed case: TESTA with three points inside the GULF view, TESTB
// starting on the view's left edge, then inside, then north of the view.
inline std::vector<StormFixture> twoStorms() {
  return {
      {"TESTA.'89   ",
       "\"08/30/89\",\"12:00\",20,85,50,1000\r\n"
       "\"08/31/89\",\"00:00\",22.5,87.5,80,985\r\n"
       "\"08/31/89\",\"12:00\",25,90,110,960\r\n"},
      {"TESTB.'89   ",
       "\"09/01/89\",\"00:00\",25,106.6,40,1004\r\n"
       "\"09/01/89\",\"06:00\",25,100,45,1002\r\n"
       "\"09/01/89\",\"12:00\",38,95,45,1002\r\n"},
  };
}

// The settings of the fixed case: HP7475A to the plot file, GULF view, grid, points numbered,
// the 12-hour projection, knots and millibars in GMT, Houston as the city.
inline void fixedCaseSettings(Settings& s) {
  s.plotterType = "HP7475A";
  s.plotterPort = "FILE";
  s.plotFileName = "KIRVO.PLT";
  s.mapWindow = MapView{0, 0, 320, 200};
  s.drawLatLonLines = "Y";
  s.annotateTrack = "Y";
  s.displayMethod = "S";
  s.plot12HourProjection = "Y";
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  s.timeZone = "GMT";
  s.trackToCity = TrackToCity{};
}

// Writes the storm files and loads storms 1 to 3 into their slots of p.stormTrack, which stands
// for the map's track store here, as the map does; storms after the third are listed by tag
// number for loadTrackSlot.
inline void loadStorms(Program& p, const std::vector<StormFixture>& storms) {
  p.stormFiles = StormFileList{};
  for (size_t i = 0; i < storms.size(); ++i) {
    p.files.write(stormFilePath(p.settings, storms[i].name), storms[i].lines);
    if (i < 4) p.settings.stormSlots[i] = storms[i].name;
    p.stormFiles.names.push_back(storms[i].name);
    p.stormFiles.numbers.push_back(static_cast<int16_t>(i + 1));
    ++p.stormFiles.count;
  }
  for (int k = 1; k <= static_cast<int>(storms.size()) && k <= 3; ++k)
    loadTrackSlot(p.files, p.settings, p.stormFiles, p.stormTrack, k);
}

// The plot with the blanks between tokens taken out; label texts (LB to ETX) are kept whole.
inline std::string withoutBlanks(const std::string& plot) {
  std::string out;
  bool label = false;
  for (size_t i = 0; i < plot.size(); ++i) {
    char c = plot[i];
    if (label) {
      out += c;
      if (c == kEtx) label = false;
    } else if (c != ' ') {
      out += c;
      if (c == 'B' && i > 0 && plot[i - 1] == 'L') label = true;
    }
  }
  return out;
}

// The lines of a plot without their CR LF.
inline std::vector<std::string> plotLines(const std::string& plot) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < plot.size()) {
    size_t end = plot.find("\r\n", start);
    if (end == std::string::npos) end = plot.size();
    lines.push_back(plot.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A plot kept in memory: the lines sent, the pen changes asked for, and a cancel after a given
// number of check points.
class RecordedPlot : public PlotOutput {
 public:
  explicit RecordedPlot(std::vector<PlotStorm> storms) : storms_(std::move(storms)) {}

  bool send(std::string_view line) override {
    if (failAfter >= 0 && sentLines >= failAfter) return false;
    ++sentLines;
    text.append(line);
    return true;
  }
  bool cancelled() override { return cancelAtCheck >= 0 && ++checks > cancelAtCheck; }
  void penChange(std::string_view message, bool secondBeep) override {
    penChanges.emplace_back(std::string(message), secondBeep);
    penChangeAtLine.push_back(sentLines);
  }
  PlotStorm storm(int k) override {
    requested.push_back(k);
    return static_cast<size_t>(k) <= storms_.size() ? storms_[static_cast<size_t>(k - 1)]
                                                    : PlotStorm{};
  }

  std::vector<std::string> lines() const { return plotLines(text); }

  std::string text;
  int sentLines = 0;
  int failAfter = -1;      // lines accepted before every send fails; -1 never
  int cancelAtCheck = -1;  // check points passed before F9; -1 never
  int checks = 0;
  std::vector<std::pair<std::string, bool>> penChanges;
  std::vector<int> penChangeAtLine;
  std::vector<int> requested;

 private:
  std::vector<PlotStorm> storms_;
};

// A pixel drawn on (not white) in a rendered plot.
inline bool inked(const RgbImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
  const uint8_t* px = &img.rgb[static_cast<size_t>((y * img.width + x) * 3)];
  return px[0] < 200 || px[1] < 200 || px[2] < 200;
}

// Ink within `reach` pixels of (x, y).
inline bool inkNear(const RgbImage& img, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (inked(img, x + dx, y + dy)) return true;
  return false;
}

}  // namespace kirvo::test
