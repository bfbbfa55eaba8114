// The help viewer: twenty records of kirvo.hlp at a time over the screen, which comes back
// exactly as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/program.h"

namespace kirvo {

inline constexpr const char* kHelpFileName = "kirvo.hlp";
inline constexpr int kHelpRecords = 360;  // fixed: the file's length is not measured

// Record r (1 to kHelpRecords) of the help file's bytes: 70 characters, blank past the end of
// the file. A missing file reads as an empty one.
std::string helpRecord(const std::optional<std::string>& file, int r);

// Shows the help from record `topic` on; the topic holds the same value again on return.
void showHelp(Program& program, int16_t& topic);

}  // namespace kirvo
