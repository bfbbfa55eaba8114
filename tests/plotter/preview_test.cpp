// The README's preview of a plot file through hp2xx: for every model and paper the map keeps
// the shape the plotter gives it (its plotting area's), also for the models that send no
// plotting-area instruction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "map/coastline.h"
#include "platform/headless/png.h"
#include "plotrig.h"
#include "plotter/hpgl.h"
#include "support/command.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

// The shell lines of the README's preview, as a user would paste them.
std::string readmePreview() {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR) + "/README.md");
  std::string line, script;
  bool found = false, inBlock = false;
  while (std::getline(in, line)) {
    if (line.find("To look at a plot file without a plotter") != std::string::npos) found = true;
    if (!found) continue;
    if (line == "  ```") {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (inBlock) script += line.substr(std::min<size_t>(2, line.size())) + "\n";
  }
  return script;
}

bool inked(const RgbImage& img, int x, int y) {
  const uint8_t* px = &img.rgb[static_cast<size_t>((y * img.width + x) * 3)];
  return px[0] < 200 || px[1] < 200 || px[2] < 200;
}

struct Case {
  std::string model, paper;
};

TEST(PlotPreview, TheMapKeepsThePlottersShape) {
  const std::string script = readmePreview();
  ASSERT_NE(script.find("hp2xx"), std::string::npos) << script;
  const CoastlineTable coast = builtInCoastline();
  const Case cases[] = {{"HP7470A", ""},  {"HP7475A", "A"},    {"HP7475A", "B"},
                        {"HP7475A", "C"}, {"HP7550A", "B"},    {"HP7550A", "A"},
                        {"HP7550A", ""},  {"HP COLORPRO", ""}, {"EPSON HI80", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " paper \"" + c.paper + "\"");
    Settings s;
    s.plotterType = c.model;
    s.plotterPort = "FILE";
    s.mapWindow = MapView{};  // FULL: the coastline stays within the border
    s.drawLatLonLines = "Y";
    s.annotateTrack = "N";
    s.displayMethod = "S";
    s.windUnits = "Kts";
    s.pressureUnits = "mb";
    test::RecordedPlot plot({});
    writePlot(s, c.paper, 0, coast, plot);
    test::TempDir dir;
    test::writeFile(dir / "KIRVO.PLT", plot.text);
    int status = -1;
    const std::string out =
        test::runCommand("cd '" + dir.str() + "' && sh -c '" +
                             std::regex_replace(script, std::regex("'"), "'\\''") + "'",
                         status);
    ASSERT_EQ(status, 0) << out;
    // The area the plotter draws in: the plot's own IP, or the one the preview gave it.
    std::smatch m;
    const std::string preview = test::readFile(dir / "preview.plt");
    ASSERT_TRUE(std::regex_search(preview, m, std::regex(R"(IP ?(\d+),(\d+),(\d+),(\d+);)")))
        << preview.substr(0, 300);
    const double areaW = std::stod(m[3]) - std::stod(m[1]);
    const double areaH = std::stod(m[4]) - std::stod(m[2]);
    // The scale puts the map across the whole width and 1/1.02 of the height (the title's band).
    const double expected = areaW / (areaH / 1.02);

    auto img = readPng(dir / "preview.png");
    ASSERT_TRUE(img.has_value());
    int left = img->width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (inked(*img, x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = top < 0 ? y : top;
          bottom = std::max(bottom, y);
        }
    ASSERT_GT(right - left, 100);
    ASSERT_GT(bottom - top, 100);
    double aspect = static_cast<double>(right - left) / (bottom - top);
    if (aspect < 1) aspect = 1 / aspect;  // hp2xx may turn the page
    EXPECT_NEAR(aspect / expected, 1.0, 0.04) << aspect << " drawn, " << expected << " plotted";
  }
}

}  // namespace
}  // namespace kirvo
