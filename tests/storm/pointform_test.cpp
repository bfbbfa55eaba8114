// The data-point form as a whole screen, text and attributes, in input and in edit: what the
// user sees when the form opens, its first field being edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stormdir.h"

namespace kirvo::test {
namespace {

// A new storm HUGO.'89 with times in CDT, winds in MPH and pressures in inches.
const std::vector<std::string> kInputText = {
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "             ╒══════════ *** INPUT STORM INFORMATION *** ════════╕              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             │              Storm ═══► HUGO.'89                  │              ",
    "             │                                                   │              ",
    "             │      Storm's Latitude? (Between 0 & 45) ∙∙∙∙∙     │              ",
    "             │                                                   │              ",
    "             │   Storm's Longitude? (Between 40 & 110)           │              ",
    "             │                                                   │              ",
    "             │             Date of Reading? (mm/dd/yy)           │              ",
    "             │                                                   │              ",
    "             │       Time (CDT)? (24 Hr Format- hh:mm)           │              ",
    "             │                                                   │              ",
    "             │                   Top Wind Speed? (MPH)           │              ",
    "             │                                                   │              ",
    "             │                  Central Pressure? (in)           │              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             ╘═══════════════════════════════════════════════════╛              ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

// Point 2 of ALLEN.'80 in GMT, knots and millibars, opened from the record browser.
const std::vector<std::string> kEditText = {
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "             ╒═══════════ *** EDIT STORM INFORMATION *** ════════╕              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             │     Storm ═══► ALLEN.'80     Datapoint ═══►  2    │              ",
    "             │                                                   │              ",
    "             │      Storm's Latitude? (Between 0 & 45) 14.2∙     │              ",
    "             │                                                   │              ",
    "             │   Storm's Longitude? (Between 40 & 110)           │              ",
    "             │                                                   │              ",
    "             │             Date of Reading? (mm/dd/yy)           │              ",
    "             │                                                   │              ",
    "             │       Time (GMT)? (24 Hr Format- hh:mm)           │              ",
    "             │                                                   │              ",
    "             │                   Top Wind Speed? (Kts)           │              ",
    "             │                                                   │              ",
    "             │                  Central Pressure? (mb)           │              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             ╘═══════════════════════════════════════════════════╛              ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

// The prompts' last column and their texts, rows 9 to 19.
constexpr int kPromptEnd = 54;
struct Prompt {
  int row;
  int length;
};
constexpr Prompt kPrompts[] = {{9, 34}, {11, 37}, {13, 27}, {15, 33}, {17, 21}, {19, 22}};

// Every cell's attribute, from the colour table: the window with its shadow, the heading, the
// storm line, the prompts and the first field with the cursor in its first place.
std::vector<std::vector<int>> formAttributes(const ColorTable& ct, int headingCol, int headingLen) {
  std::vector<std::vector<int>> a(26, std::vector<int>(81, ct[12] + 16 * ct[11]));
  auto fill = [&](int row, int from, int to, int attr) {
    for (int c = from; c <= to; ++c) a[row][c] = attr;
  };
  for (int r = 5; r <= 22; ++r) fill(r, 12, 13, 0);
  fill(23, 12, 64, 0);
  for (int r = 4; r <= 22; ++r) fill(r, 14, 66, ct[14] + 16 * 7);
  fill(4, headingCol, headingCol + headingLen - 1, ct[5]);
  fill(7, 15, 65, ct[7]);
  for (Prompt p : kPrompts) fill(p.row, kPromptEnd - p.length + 1, kPromptEnd, ct[6]);
  const int field = 7 + 16 * ct[14];
  fill(9, 56, 60, field);
  a[9][56] = 0x80 | (field & 0x70) | 15;  // the cursor: blinking white
  return a;
}

void expectForm(const Snapshot& s, const std::vector<std::string>& text,
                const std::vector<std::vector<int>>& attributes) {
  ASSERT_EQ(s.text.size(), 25u);
  EXPECT_EQ(s.text, text);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(s.attribute(r, c), attributes[r][c]) << "row " << r << " column " << c;
}

TEST(PointForm, InputShowsTheWholeFormAsDrawn) {
  Scenario sc;
  Settings s;
  s.timeZone = "CDT";
  s.windUnits = "MPH";
  s.pressureUnits = "in";
  sc.dir.write("kirvo6.DFT", settingsFileText(s));
  sc.run("\"1\" \"hugo\" ENTER ENTER SNAP form ESC \"5\"", "", Date{9, 10, 1989});
  expectForm(sc.snap("form"), kInputText, formAttributes(colourTable(), 25, 33));
}

TEST(PointForm, EditShowsTheWholeFormAsDrawn) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run("\"2\" \"N\" \"E\" DOWN ENTER SNAP edit ESC");
  expectForm(d.sc.snap("edit"), kEditText, formAttributes(colourTable(), 26, 32));
}

}  // namespace
}  // namespace kirvo::test
