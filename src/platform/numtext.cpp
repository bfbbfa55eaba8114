#include "platform/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// printf's "%.7G" of a value of at least 1E-3 and below 1E+7 that rounds to fewer than eight
// integer digits: its exact binary value rounded to seven significant digits (half to even), in
// fixed notation without trailing zeros; by integer arithmetic. Into `at`, the end returned;
// nullptr for any other value.
char* sevenDigitsFixed(float x, char* at) {
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(x), &exponent);  // |x| = fraction * 2^exponent
  // |x| = m / 2^s, m below 2^24.
  const auto m = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int s = 24 - exponent;
  if (s < 0 || s > 40) return nullptr;
  static constexpr uint64_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  // Seven integer digits once scaled by 10^k: 10^6 <= m * 10^k / 2^s < 10^7.
  int k = 0;
  while (k <= 9 && m * kPowers[k] < (kPowers[6] << s)) ++k;
  if (k > 9 || m * kPowers[k] >= (kPowers[7] << s)) return nullptr;
  const uint64_t scaled = m * kPowers[k];
  uint64_t digits = scaled >> s;
  if (s > 0) {
    const uint64_t rest = scaled & ((uint64_t{1} << s) - 1), half = uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
  }
  if (digits >= kPowers[7]) return nullptr;  // rounded up to 1E+07 or another decade: rare
  if (x < 0) *at++ = '-';
  char text[16];  // the seven digits with k of them after the point, leading zeros as needed
  int n = 0;
  for (int i = 0; i < std::max(k + 1, 7); ++i, digits /= 10)
    text[n++] = static_cast<char>('0' + digits % 10);
  int last = 0;  // the lowest digit kept: trailing zeros after the point go
  while (last < k && text[last] == '0') ++last;
  for (int i = n - 1; i >= last; --i) {
    *at++ = text[i];
    if (i == k && i > last) *at++ = '.';
  }
  return at;
}

// Seven significant digits of a single-precision value, trailing zeros and the zero before the
// point removed, exponent written "E+07" as the classic BASIC does; into `buf`, its length
// returned. The digits are printf's "%.7G", with no locale and no stream: by integer arithmetic
// for the values data files hold, else by to_chars.
size_t plainNumber(float x, char (&buf)[32]) {
  if (x == 0.0f || std::isnan(x)) {
    buf[0] = '0';
    return 1;
  }
  char* const begin = buf;
  char* end = std::isfinite(x) ? sevenDigitsFixed(x, begin) : nullptr;
  if (!end) {
    end = std::to_chars(begin, begin + sizeof buf, static_cast<double>(x),
                        std::chars_format::general, 7)
              .ptr;
    for (char* c = begin; c != end; ++c)
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');  // "E+07", "INF"
  }
  char* digits = begin + (*begin == '-');
  if (end - digits >= 2 && digits[0] == '0' && digits[1] == '.') {
    std::memmove(digits, digits + 1, static_cast<size_t>(end - digits - 1));
    return static_cast<size_t>(end - begin - 1);
  }
  return static_cast<size_t>(end - begin);
}

std::string plainNumber(float x) {
  char buf[32];
  return std::string(buf, plainNumber(x, buf));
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

void appendDataNumberText(std::string& out, float x) {
  char buf[32];
  out.append(buf, plainNumber(x, buf));
}

void appendDataNumberText(std::string& out, long x) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, x).ptr - buf));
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

int blankLedDigitsValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return -1;
  int n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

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
