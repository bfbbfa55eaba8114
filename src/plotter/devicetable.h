// The plotter models that plotterType can name: which questions the dialog asks, which pens the
// user installs, and the HP-GL instructions that differ from model to model.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kirvo {

// The pens the set-up screen asks for.
enum class PenSet {
  TwoPens,   // 1 black, 2 red
  FourPens,  // 1 black, 2 red, 3 green, 4 orange
  SixPens,   // 1 black, 2 red, 3 green, orange, blue and purple in 4, 5 and 6
};

struct PlotterModel {
  std::string_view type;  // as plotterType holds it
  bool asksPaperSize;
  PenSet pens;
};

// In the order the configuration menu offers them.
inline constexpr std::array<PlotterModel, 6> kPlotterModels = {{
    {"NONE", false, PenSet::SixPens},
    {"HP7470A", false, PenSet::TwoPens},
    {"HP7475A", true, PenSet::SixPens},
    {"HP7550A", true, PenSet::SixPens},
    {"HP COLORPRO", false, PenSet::SixPens},
    {"EPSON HI80", false, PenSet::FourPens},
}};

// The model of a plotterType; a type not in the table is taken as "NONE".
const PlotterModel& plotterModel(std::string_view type);

// The instruction that sets the plotting area (sent before the scale), or empty for none.
std::string areaInstruction(std::string_view type, std::string_view paperSize);
// The clipping window (sent after the title), or empty for none.
std::string windowInstruction(std::string_view type, std::string_view paperSize);

// How a model draws the parts of the plot that differ.
struct PlotterTraits {
  bool twoPenPlotter;  // HP7470A: the grid and the third storm wait for a pen change
  bool starCity;       // the city is an "*" symbol rather than a filled dot
  bool ringedDisk;     // the hurricane disk is concentric circles rather than a filled wedge
  bool negativeSweep;  // the hurricane's arms sweep the other way
  bool pageEject;      // the end sequence ejects the page ("PG;")
  bool intensityPens;  // the intensity display method changes pens point by point
};
PlotterTraits plotterTraits(std::string_view type);

// The pen of storm k (k >= 2). For the HP7470A's third storm the pen follows a pen change.
int stormPen(std::string_view type, int k);

}  // namespace kirvo
