#include "import/fields.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace kirvo::bestfields {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  splitFields(line, fields);
  return fields;
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields, size_t most) {
  fields.clear();
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    const auto* comma =
        static_cast<const char*>(std::memchr(at, ',', static_cast<size_t>(end - at)));
    fields.push_back(trim(std::string_view(at, static_cast<size_t>((comma ? comma : end) - at))));
    if (!comma) break;
    // The rest is left unsplit: the empty field after a last comma is then no concern.
    if (fields.size() == most) return;
    at = comma + 1;
  }
  if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
}

int digitsValue(std::string_view digits) {
  int v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::optional<int> integerField(std::string_view s) {
  std::string_view digits = s;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (!allDigits(digits) || digits.size() > 6) return std::nullopt;
  int v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return s.front() == '-' ? -v : v;
}

void forEachLine(std::string_view text,
                 const std::function<void(int number, std::string_view line)>& line) {
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (!l.empty()) line(number, l);
  }
}

bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

bool isBasin(std::string_view s) {
  return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::isalpha(static_cast<unsigned char>(s[1]));
}

std::optional<float> tenthsField(std::string_view s, char plus, char minus, int limit) {
  if (s.size() < 2) return std::nullopt;
  char hemisphere = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
  if (hemisphere != plus && hemisphere != minus) return std::nullopt;
  s.remove_suffix(1);
  std::optional<int> tenths = allDigits(s) ? integerField(s) : std::nullopt;
  if (!tenths || *tenths > limit) return std::nullopt;
  double degrees = *tenths / 10.0;
  return static_cast<float>(hemisphere == plus || *tenths == 0 ? degrees : -degrees);
}

}  // namespace kirvo::bestfields
