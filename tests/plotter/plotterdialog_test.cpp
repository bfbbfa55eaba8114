#include "plotter/plotterdialog.h"

#include <gtest/gtest.h>

#include "plotrig.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

std::string goldenFile(const std::string& name) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR) + "/tests/plotter/golden/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The dialog after a map of `storms`, with the settings of the fixed case changed by `adjust`.
void runDialog(Scenario& sc, const std::string& keys, const std::vector<test::StormFixture>& storms,
               const std::function<void(Settings&)>& adjust = {}) {
  sc.runScreen(keys, [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    if (adjust) adjust(p.settings);
    test::loadStorms(p, storms);
    plotterDialog(p, static_cast<int16_t>(storms.size()));
  });
}

TEST(PlotterDialog, FixedCaseGivesTheHandWrittenPlotFile) {
  Scenario sc;
  runDialog(sc, "\"y\" ENTER ENTER SNAP after", test::twoStorms());
  std::string golden = goldenFile("twostorms.plt");
  ASSERT_FALSE(golden.empty());
  std::string plot = sc.file("KIRVO.PLT");
  EXPECT_EQ(test::withoutBlanks(plot), test::withoutBlanks(golden));
  // Line by line, for a readable difference.
  auto got = test::plotLines(test::withoutBlanks(plot));
  auto want = test::plotLines(test::withoutBlanks(golden));
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

}  // namespace
}  // namespace kirvo
