// The number rules every screen and data file shares: rounding, number texts, the value of a
// text, and formatted output through print templates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kirvo {

// Rounds to the nearest integer; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);
// roundHalfEven as a 16-bit integer (saturating at the ends of the range).
int16_t roundToInt16(double x);
// True when x is finite and within the range of a single-precision number.
bool fitsSingle(double x);

// The rule of every number field whose value reaches a data file (storm, city and defaults
// files): the value of its text must be one the files hold and read back the same, that is
// finite and within single precision. A field that breaks it is refused with this message on
// row 25 and edited again; "1E-99" is kept, as 0.
inline constexpr const char* kNumberTooLargeMessage = "ERROR! Number Too Large";
bool numberFieldFits(std::string_view text);

// The screen form of a number: a leading blank when not negative, at most seven significant
// digits, no trailing zeros, no zero before the point (" .5", "-1.5", " 1013.271").
std::string numberText(float x);
// The same for an integer (" 5", "-5").
std::string numberText(long x);
// The data-file form: the screen form without the leading blank ("29.77", ".5", "-88").
std::string dataNumberText(float x);
std::string dataNumberText(long x);
// The data-file form added to the end of `out`, with no text made on the way.
void appendDataNumberText(std::string& out, float x);
void appendDataNumberText(std::string& out, long x);

// The value of a text: the decimal number it starts with after leading blanks, or 0 when it
// starts with none ("12abc" -> 12, "abc" -> 0, "" -> 0, " -1.5E2" -> -150).
double textValue(std::string_view text);

// The value of digits with blanks before them allowed (" 7" is 7); -1 for anything else or
// nothing (a date or time field of the data files).
int blankLedDigitsValue(std::string_view text);

// True when the whole text, less surrounding blanks, is one decimal number.
bool isNumberText(std::string_view text);

// The value of a text that is wholly one decimal number (as isNumberText), or nullopt: the two
// in one pass, without copying the text, rounded as textValue rounds.
std::optional<double> numberTextValue(std::string_view text);

// One value handed to a print template: a text for a "\  \" field, a number for a "#" field.
using UsingValue = std::variant<std::string, double>;

// Formatted output: "\  \" is a text field as wide as the backslashes and the blanks between
// them (left-justified, cut or padded); "#" digit positions with an optional "." make a number
// field (right-justified, rounded to the decimals shown, "%" before a number too wide); every
// other character is printed unchanged. Values fill the fields in order; fields left without a
// value end the output there.
// A number too wide for its field: printed in full after "%" (Spill, as on paper, pushing the
// rest of the line on), or for a screen whose columns must hold (Contain) in full over the
// blanks that follow the field in the template, one of them kept, and as a lone "%"
// right-justified in the field where they leave no room (a number cut short would read as
// another number).
enum class Overflow { Spill, Contain };
std::string formatUsing(std::string_view templ, const std::vector<UsingValue>& values,
                        Overflow overflow = Overflow::Spill);

}  // namespace kirvo
