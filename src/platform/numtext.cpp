#include "platform/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kirvo {

double roundHalfEven(double x) {
  double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

int16_t roundToInt16(double x) {
  double r = roundHalfEven(x);
  if (!(r >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

bool fitsSingle(double x) {
  return std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max();
}

bool numberFieldFits(std::string_view text) {
  return fitsSingle(textValue(text));
}

namespace {

// Seven significant digits of a single-precision value, trailing zeros and the zero before the
// point removed, exponent written "E+07" as the classic BASIC does.
std::string plainNumber(float x) {
  if (x == 0.0f || std::isnan(x)) return "0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(x));
  std::string s = buf;
  if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
  if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
  return s;
}

}  // namespace

std::string numberText(float x) {
  std::string s = plainNumber(x);
  return s[0] == '-' ? s : " " + s;
}

std::string numberText(long x) {
  return (x < 0 ? "" : " ") + std::to_string(x);
}

std::string dataNumberText(float x) {
  return plainNumber(x);
}

std::string dataNumberText(long x) {
  return std::to_string(x);
}

namespace {

// Length of the decimal number at the start of s (sign, digits, point, exponent), 0 if none.
size_t numberPrefix(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i;
}

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

double textValue(std::string_view text) {
  text = skipBlanks(text);
  size_t n = numberPrefix(text);
  if (n == 0) return 0.0;
  std::string num(text.substr(0, n));
  for (char& c : num)
    if (c == 'D' || c == 'd') c = 'E';
  return std::strtod(num.c_str(), nullptr);
}

bool isNumberText(std::string_view text) {
  text = skipBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return !text.empty() && numberPrefix(text) == text.size();
}

namespace {

// The value of digits with an optional point and no exponent, when it is exact by one division:
// at most 15 digits (the integer they make is exact in a double) and at most 22 after the point
// (10^22 is exact), so the quotient is rounded once, as strtod rounds.
std::optional<double> shortDecimal(std::string_view s) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (mantissa != 0 || c != '0') ++digits;
      if (digits > 15) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++decimals;
    } else {
      return std::nullopt;  // an exponent: left to from_chars
    }
  }
  if (decimals > 22) return std::nullopt;
  double v = static_cast<double>(mantissa) / kPowers[decimals];
  return negative ? -v : v;
}

}  // namespace

std::optional<double> numberTextValue(std::string_view text) {
  text = skipBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || numberPrefix(text) != text.size()) return std::nullopt;
  if (auto v = shortDecimal(text)) return v;
  // from_chars takes neither a leading "+" nor the exponent letter D; both are rare.
  std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  char copy[64];
  if (digits.find_first_of("Dd") != std::string_view::npos && digits.size() < sizeof copy) {
    for (size_t i = 0; i < digits.size(); ++i)
      copy[i] = digits[i] == 'D' || digits[i] == 'd' ? 'E' : digits[i];
    digits = std::string_view(copy, digits.size());
  }
  double v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Out of range (1E999, 1E-999) or too long to copy: strtod's infinity or zero, as textValue.
  if (ec != std::errc() || end != digits.data() + digits.size()) return textValue(text);
  return v;
}

namespace {

std::string formatNumberField(double value, int width, int decimals, Overflow overflow) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  if (s == "-0" || (s.compare(0, 2, "-0") == 0 && s.find_first_not_of("-0.") == std::string::npos))
    s.erase(0, 1);  // a negative value rounded to zero shows without its sign
  if (decimals > 0 && width > 0 && s.compare(0, 2, "0.") == 0 && static_cast<int>(s.size()) > width)
    s.erase(0, 1);  // ".5" fits where "0.5" would not
  if (static_cast<int>(s.size()) > width) {
    if (overflow == Overflow::Spill) return "%" + s;
    return std::string(static_cast<size_t>(std::max(width, 1)) - 1, ' ') + "%";
  }
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

}  // namespace

std::string formatUsing(std::string_view templ, const std::vector<UsingValue>& values,
                        Overflow overflow) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < templ.size()) {
    char c = templ[i];
    if (c == '\\') {
      size_t close = templ.find('\\', i + 1);
      if (close != std::string_view::npos &&
          templ.substr(i + 1, close - i - 1).find_first_not_of(' ') == std::string_view::npos) {
        if (next >= values.size()) return out;
        size_t width = close - i + 1;
        const auto* text = std::get_if<std::string>(&values[next++]);
        std::string field = text ? *text : std::string();
        field.resize(width, ' ');
        out += field;
        i = close + 1;
        continue;
      }
    }
    bool startsNumber = c == '#' || (c == '.' && i + 1 < templ.size() && templ[i + 1] == '#');
    if (startsNumber) {
      size_t j = i;
      int decimals = -1;
      while (j < templ.size() && (templ[j] == '#' || (templ[j] == '.' && decimals < 0))) {
        if (templ[j] == '.') {
          decimals = 0;
        } else if (decimals >= 0) {
          ++decimals;
        }
        ++j;
      }
      if (next >= values.size()) return out;
      const auto* number = std::get_if<double>(&values[next++]);
      const double v = number ? *number : 0.0;
      const int width = static_cast<int>(j - i);
      const int places = decimals < 0 ? 0 : decimals;
      std::string field = formatNumberField(v, width, places, Overflow::Spill);
      if (overflow == Overflow::Contain && field.size() > static_cast<size_t>(width)) {
        // In full over the blanks after the field, one kept before what follows.
        size_t blanks = 0;
        while (j + blanks < templ.size() && templ[j + blanks] == ' ') ++blanks;
        const size_t over = field.size() - static_cast<size_t>(width);
        if (over < blanks) {
          out += field;
          i = j + over;
          continue;
        }
        field = formatNumberField(v, width, places, Overflow::Contain);
      }
      out += field;
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace kirvo
