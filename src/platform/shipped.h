// The files that ship beside the program (help, cities, sample storms).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kirvo {

// Where the shipped files are: `kirvoData` (KIRVO_DATA) when set, else the installed share
// directory, else the data directory of the source tree the program was built from.
std::filesystem::path shippedDataDir(const std::optional<std::string>& kirvoData = std::nullopt);

// The bytes of one shipped file, or nullopt when it is not there.
std::optional<std::string> readShippedFile(const std::filesystem::path& dataDir,
                                           const std::string& name);

}  // namespace kirvo
