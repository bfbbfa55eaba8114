// The start of a file, for readers of formats that cannot be longer than a limit: a huge or
// endless file (a device) costs no more than a whole one.
#pragma once

#include <optional>
#include <string>

namespace kirvo {

// Up to `limit` bytes of the file; `longer` tells that it goes on. nullopt when it cannot be
// read, with the reason (errno's text) in `why`.
std::optional<std::string> readFileStart(const std::string& path, size_t limit, bool& longer,
                                         std::string& why);

}  // namespace kirvo
