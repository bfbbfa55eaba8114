#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kirvo {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in, out;
  };
  for (Case c : {Case{2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {-3.5, -4},
                 {0.5, 0},
                 {1.5, 2},
                 {2.4, 2},
                 {2.6, 3},
                 {-0.4, 0},
                 {26.5, 26},
                 {27.5, 28}})
    EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(roundToInt16(1e9), 32767);
  EXPECT_EQ(roundToInt16(-1e9), -32768);
}

TEST(NumberText, ScreenAndFileForms) {
  struct Case {
    float in;
    const char* screen;
    const char* file;
  };
  for (Case c : {Case{0.5f, " .5", ".5"},
                 {-0.5f, "-.5", "-.5"},
                 {1013.271f, " 1013.271", "1013.271"},
                 {29.77f, " 29.77", "29.77"},
                 {95.37f, " 95.37", "95.37"},
                 {0, " 0", "0"},
                 {-1, "-1", "-1"},
                 {100, " 100", "100"},
                 {27.3f, " 27.3", "27.3"},
                 {0.01f, " .01", ".01"},
                 {1234567, " 1234567", "1234567"},
                 {12345678, " 1.234568E+07", "1.234568E+07"},
                 {69.5f, " 69.5", "69.5"}}) {
    EXPECT_EQ(numberText(c.in), c.screen) << c.in;
    EXPECT_EQ(dataNumberText(c.in), c.file) << c.in;
  }
  EXPECT_EQ(numberText(30L), " 30");
  EXPECT_EQ(numberText(-88L), "-88");
  EXPECT_EQ(dataNumberText(-88L), "-88");
}

// The data-file form as printf's "%.7G" gives it, less the zero before the point: the form every
// storm, city and defaults file was written in, held byte for byte.
std::string printfForm(float x) {
  if (x == 0.0f || std::isnan(x)) return "0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(x));
  std::string s = buf;
  if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
  if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
  return s;
}

TEST(NumberText, TheDataFormIsPrintfsSevenDigitsForEveryKindOfValue) {
  std::vector<float> values = {1e-3f,
                               9.999999e-4f,
                               1e-4f,
                               1e-5f,
                               0.0012345f,
                               1e7f,
                               9999999.0f,
                               9999999.5f,
                               9999998.5f,
                               999999.94f,
                               999999.95f,
                               1234567.5f,
                               1234568.5f,
                               8388607.5f,
                               16777215.0f,
                               16777216.0f,
                               1e38f,
                               3.4028235e38f,
                               1.1754944e-38f,
                               1e-45f,
                               0.1f,
                               0.5f,
                               99.99999f,
                               100.00001f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
  // Tenths, hundredths and thousandths as the forms type them and the importer reads them.
  for (int i = 0; i <= 200000; ++i) {
    values.push_back(static_cast<float>(i / 10.0));
    values.push_back(static_cast<float>(i / 100.0));
    values.push_back(static_cast<float>(i / 1000.0));
  }
  // Bit patterns spread over the whole range of the type.
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
    float f;
    const auto b = static_cast<uint32_t>(bits);
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
  }
  int wrong = 0;
  std::string line;
  for (float v : values) {
    for (float x : {v, -v}) {
      const std::string want = printfForm(x);
      line.clear();
      appendDataNumberText(line, x);
      if ((dataNumberText(x) != want || line != want) && ++wrong <= 10)
        ADD_FAILURE() << std::hexfloat << x << ": " << dataNumberText(x) << ", want " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  line.clear();
  appendDataNumberText(line, -88L);
  EXPECT_EQ(line, "-88");
}

TEST(TextValue, LeadingNumberOrZero) {
  struct Case {
    const char* in;
    double out;
  };
  for (Case c : {Case{"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"   ", 0},
                 {" -1.5E2", -150},
                 {".5", 0.5},
                 {"29.92", 29.92},
                 {"1D3", 1000},
                 {"+7", 7},
                 {"-", 0},
                 {"3.", 3},
                 {"1e", 1}})
    EXPECT_DOUBLE_EQ(textValue(c.in), c.out) << c.in;
  EXPECT_TRUE(isNumberText(" 12.5 "));
  EXPECT_TRUE(isNumberText(".5"));
  EXPECT_FALSE(isNumberText("12a"));
  EXPECT_FALSE(isNumberText(""));
  EXPECT_FALSE(isNumberText("."));
}

// The one-pass reading of a whole number text gives what the check and the value give, bit for
// bit, for the storm files' forms and the odd ones alike.
TEST(NumberTextValue, AsIsNumberTextAndTextValue) {
  for (const char* in : {"27.3",
                         "94.5",
                         "-0",
                         "1013.271",
                         ".5",
                         "3.",
                         "+7",
                         "-88",
                         " 12.5 ",
                         "1D3",
                         "-2.5d-2",
                         "1E999",
                         "-1E999",
                         "1E-999",
                         "4.9E-324",
                         "1e",
                         "0.1",
                         "29.92",
                         "123456789012345678901234567890",
                         "12a",
                         "",
                         "  ",
                         ".",
                         "-",
                         "+-1",
                         "1 2",
                         "inf",
                         "nan",
                         "0x10",
                         "1E+05",
                         "-.25"}) {
    std::optional<double> v = numberTextValue(in);
    ASSERT_EQ(v.has_value(), isNumberText(in)) << in;
    if (!v) continue;
    double want = textValue(in);
    EXPECT_EQ(std::signbit(*v), std::signbit(want)) << in;
    EXPECT_TRUE(*v == want || (std::isnan(*v) && std::isnan(want))) << in << ": " << *v;
  }
}

TEST(FormatUsing, TemplatesFillFieldsInOrder) {
  EXPECT_EQ(formatUsing("##.#", {27.34}), "27.3");
  EXPECT_EQ(formatUsing("##.#", {-1.0}), "-1.0");
  EXPECT_EQ(formatUsing("###.#", {0.0}), "  0.0");
  EXPECT_EQ(formatUsing("##.##", {29.92}), "29.92");
  EXPECT_EQ(formatUsing(" ####", {1013.271}), " 1013");
  EXPECT_EQ(formatUsing("##", {100.0}), "%100");
  // On a screen whose columns must hold, the "%" stands alone inside the field.
  EXPECT_EQ(formatUsing("|##|", {100.0}, Overflow::Contain), "| %|");
  EXPECT_EQ(formatUsing("|##.#|", {1e30}, Overflow::Contain), "|   %|");
  EXPECT_EQ(formatUsing("|##.#|", {27.34}, Overflow::Contain), "|27.3|");
  // In full over the blanks after the field, one kept, the rest of the line in its place.
  EXPECT_EQ(formatUsing("|##.##   |##|", {950.0, 1.0}, Overflow::Contain), "|%950.00 | 1|");
  EXPECT_EQ(formatUsing("|##.##    ", {950.0}, Overflow::Contain), "|%950.00  ");
  EXPECT_EQ(formatUsing("|##.##  |", {950.0}, Overflow::Contain), "|    %  |");
  EXPECT_EQ(formatUsing("|###   ###|", {1000.0, 5.0}, Overflow::Contain), "|%1000   5|");
  EXPECT_EQ(formatUsing("\\    \\|", {std::string("Stationary")}), "Statio|");
  EXPECT_EQ(formatUsing("\\    \\|", {std::string("N")}), "N     |");
  EXPECT_EQ(formatUsing(" \\       \\  ###", {std::string("08/17/83"), 115.0}),
            " 08/17/83   115");  // the field is nine wide
  // Output ends at the first field that has no value.
  EXPECT_EQ(formatUsing("ab ## cd ##", {5.0}), "ab  5 cd ");
  // A lone backslash pair with text between is not a field.
  EXPECT_EQ(formatUsing("a\\b\\c", {}), "a\\b\\c");
}

}  // namespace
}  // namespace kirvo
