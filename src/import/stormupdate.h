// kirvo-import --update: the points of the input later than an existing storm file's last one
// appended to it, under the file's write lock.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "import/besttrack.h"
#include "import/importoptions.h"
#include "model/stormpoint.h"

namespace kirvo {

// The time of a point of a storm file, in the order of timeOrder, or nullopt when its date
// ("mm/dd/yy") or time ("hh:mm", blanks before the numbers allowed) cannot be read. The
// two-digit year is taken as the one nearest to `season`.
std::optional<long long> storedTimeOrder(const StormPoint& stored, int season);

// What is wrong with a storm file that an import cut short, or "" when nothing is: empty (a
// kill before its first write), or its last line without the line end every line gets.
std::string storedFileDamage(const std::string& bytes);

enum class UpdateResult { Appended, UpToDate, Failed };

// Appends to the storm file the kept points later than its latest point, each through the line
// writer, in one write at its end, and reports the earlier points that the file holds
// otherwise or not at all. The file's own lines, hand-edited ones too, stay as they are; it is
// left untouched when nothing is new. A file whose last line was cut short is not added to.
// `appended` counts the points added, `reported` the problems reported.
UpdateResult updateStormFile(const std::filesystem::path& target, const BestTrackStorm& s,
                             const std::vector<BestTrackPoint>& kept, const ImportOptions& o,
                             std::ostream& err, int& appended, int& reported);

}  // namespace kirvo
