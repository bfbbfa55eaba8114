// The Auto Advance delay of the plotting parameters: seconds of waiting per hour of storm time
// while the map advances by itself.
#pragma once

#include <optional>
#include <string_view>

namespace kirvo {

// The slowest delay taken: a minute per storm hour, six minutes for a six-hour step.
inline constexpr double kLongestAdvanceDelay = 60;
inline constexpr const char* kAdvanceDelayMessage = "ERROR! DELAY MUST BE BETWEEN 0 & 60";

// The delay of the field's text (a text that is not a number counts as 0), or nullopt when it
// is refused: not a finite number from 0 to kLongestAdvanceDelay.
std::optional<float> advanceDelay(std::string_view text);

}  // namespace kirvo
