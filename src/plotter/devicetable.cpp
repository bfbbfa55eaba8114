#include "plotter/devicetable.h"

namespace kirvo {

const PlotterModel& plotterModel(std::string_view type) {
  for (const PlotterModel& m : kPlotterModels)
    if (m.type == type) return m;
  return kPlotterModels[0];
}

std::string areaInstruction(std::string_view type, std::string_view paper) {
  if (type == "HP7470A" || type == "EPSON HI80") return "IP 130,279,10000,7479;";
  if (type == "HP7475A") {
    if (paper == "B") return "PS3;IP 522,279,15722,10279;";
    if (paper == "A") return "PS4;IP 250,596,10250,7796;";
    return "";
  }
  if (type == "HP7550A") return paper == "B" ? "IP 420,80,15620,10080;" : "";
  if (type == "HP COLORPRO") return "IP 250,279,10250,7479;";
  return "";
}

std::string windowInstruction(std::string_view type, std::string_view paper) {
  if (type == "HP7470A" || type == "EPSON HI80") return "IW 130,279,10000,7350;";
  if (type == "HP7475A") return paper == "B" ? "IW 522,279,15722,10279;" : "IW 250,596,10250,7610;";
  if (type == "HP7550A") return paper == "B" ? "IW 420,80,15620,10080;" : "IW 80,320,10080,7380;";
  if (type == "HP COLORPRO") return "IW 250,279,10250,7380;";
  return "";
}

PlotterTraits plotterTraits(std::string_view type) {
  bool hp7470 = type == "HP7470A";
  bool epson = type == "EPSON HI80";
  return PlotterTraits{
      .twoPenPlotter = hp7470,
      .starCity = hp7470 || epson,
      .ringedDisk = hp7470 || epson,
      .negativeSweep = epson,
      .pageEject = type == "HP7550A",
      .intensityPens = !hp7470,
  };
}

int stormPen(std::string_view type, int k) {
  if (type == "HP7470A") return k <= 3 ? 1 : 2;
  if (type == "EPSON HI80") return k <= 3 ? k % 4 + 1 : 2;
  if (type == "HP7475A") return k % 6 + 1;
  if (type == "HP7550A" || type == "HP COLORPRO") return k % 8 + 1;
  return 2;
}

}  // namespace kirvo
