// The command line of kirvo-import: its options read, its input told apart (a best-track
// history, a b-deck or an a-deck) and handed to its import, its summary and exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kirvo {

// The whole command: arguments without the program name. Returns the exit status: 0 when every
// selected storm was written or lay outside the map, 1 when something was skipped or reported,
// 2 for a usage error or an input that cannot be read.
int importMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kImportUsage;

}  // namespace kirvo
