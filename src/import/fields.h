// The comma-separated fields of the best-track layouts (HURDAT2 and the ATCF decks), shared by
// their readers.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo::bestfields {

// Without the blanks and tabs around it, and without a carriage return at its end.
std::string_view trim(std::string_view s);

// The fields of a line, each trimmed. The published lines end in a comma: the empty field
// after it is no field.
std::vector<std::string_view> splitFields(std::string_view line);
// The same into a vector the caller keeps, as views into the line; with `most`, only the first
// `most` fields are split off and the rest of the line is left as it is.
void splitFields(std::string_view line, std::vector<std::string_view>& fields,
                 size_t most = std::numeric_limits<size_t>::max());

bool allDigits(std::string_view s);

// The value of a text of digits only (allDigits), at most nine of them.
int digitsValue(std::string_view digits);

// A whole number of at most six digits, with an optional leading "-".
std::optional<int> integerField(std::string_view s);

// The two letters of an ATCF basin ("AL").
bool isBasin(std::string_view s);

// An ATCF position, "205N" or "862W": tenths of a degree and the hemisphere, at most `limit`
// tenths; positive for `plus` (and for 0).
std::optional<float> tenthsField(std::string_view s, char plus, char minus, int limit);

// Calls `line` with each line of the text that is not empty after trimming, numbered from 1.
void forEachLine(std::string_view text,
                 const std::function<void(int number, std::string_view line)>& line);

// Sets `why` (when given) and returns false, so a parser can fail in one statement.
bool fail(std::string* why, std::string message);

}  // namespace kirvo::bestfields
