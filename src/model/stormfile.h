// Storm files: their names and place, the list of them, and reading and writing them to and
// from the track store. Every point is converted to the shown units right after it is read
// and to the stored units right before it is written. Nothing here draws: each operation
// returns its outcome and the screen that called it tells the user.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings.h"
#include "model/stormpoint.h"
#include "model/stormtrack.h"
#include "platform/dosfiles.h"

namespace kirvo {

// The 12-character file name: the name less its trailing blanks, ".'", the year, blanks.
std::string stormFileName(std::string_view name, std::string_view year);
// The DOS path of a storm file: stormFilesPath, then the name less its trailing blanks.
std::string stormFilePath(const Settings& s, std::string_view fileName);

// Fills the list from the files matching stormFilesPath + "*.'*", sorted; returns the count, 0
// when there is none or the directory cannot be searched.
int listStormFiles(const DosFiles& files, const Settings& s, StormFileList& list);

// A storm file is read no further than this: its 400 points take about 20 KB. A file that goes
// on past it is no storm file the program wrote, and is read as cut there.
inline constexpr size_t kStormFileReadLimit = 64 * 1024;

struct StormLoad {
  bool opened = false;             // false: the file could not be opened or read
  int skipped = 0;                 // malformed points passed over
  bool storeFull = false;          // points beyond the end of the track store were left out
  bool cut = false;                // the file goes on past kStormFileReadLimit; the rest was not read
  std::string bytes;               // the file as read (current storm), for its rewrite to check against
  std::vector<StormPoint> stored;  // the points read, as the file holds them, in store order
};

// Reads the current storm (slot 1) into entries 1.. of the track store; trackEnd[1] is the
// number of points read.
StormLoad loadCurrentStorm(const DosFiles& files, const Settings& s, StormTrack& track);
// Loads storm k for the map into slot min(k, 4). For k of 4 and up the storm is the entry of
// the storm file list whose number is k, and its name goes into stormSlots slot 4. A file that
// cannot be opened (or a k not in the list) gives a slot with no points.
StormLoad loadTrackSlot(const DosFiles& files, Settings& s, const StormFileList& list,
                        StormTrack& track, int k);

// Reads the current storm one point at a time, in the shown units, without the track store.
class StormRecords {
 public:
  // The settings must outlive the reader.
  StormRecords(std::string data, const Settings& s);
  std::optional<StormPoint> next();
  int skipped() const { return reader_.skipped(); }
  const std::vector<int>& skippedLines() const { return reader_.skippedLines(); }
  bool cut() const { return cut_; }  // the file went on past kStormFileReadLimit
  void setCut(bool cut) { cut_ = cut; }

 private:
  bool cut_ = false;
  std::unique_ptr<const std::string> data_;  // stays put when the reader moves
  StormFileReader reader_;
  const Settings* settings_;
};
// The reader of the current storm's file, or nullopt when it cannot be opened.
std::optional<StormRecords> openCurrentStorm(const DosFiles& files, const Settings& s);

// Changed: the file is no longer what was read, and was kept as it is.
enum class StormWrite { Written, StoreFull, Failed, Changed };

// The current storm's file for adding points, as Update keeps it across its points. Each point
// is added under the file's lock to the file as it is then, so points another program (an
// update of the importer) added meanwhile are counted and kept.
class StormAppender {
 public:
  // The files and the settings must outlive the appender.
  StormAppender(const DosFiles& files, std::string path, const Settings& s);
  // Adds the point (shown units) as one line. Refused with StoreFull when the file already
  // holds kTrackStoreSize points; Failed leaves the file as it was.
  StormWrite add(StormPoint point);

 private:
  const DosFiles* files_;
  std::string path_;
  const Settings* settings_;
};
// Opens the current storm's file for adding (creating it when missing), or nullopt when it
// cannot be written.
std::optional<StormAppender> openStormAppend(const DosFiles& files, const Settings& s);

// Appends the point (shown units) to the current storm's file, creating it when missing.
// Refused with StoreFull when the file already holds kTrackStoreSize points.
StormWrite appendStormPoint(const DosFiles& files, const Settings& s, StormPoint point);
// Makes the current storm's file hold this one point. A file that cannot be written keeps its
// old contents.
StormWrite createStormFile(const DosFiles& files, const Settings& s, StormPoint point);
// Writes entries 1 to trackEnd[1] to the current storm's file, replacing it whole; a failed
// write keeps the old file. The entries are converted in place and hold stored units after.
// `loaded` is the file as it was read for the entries: a file that has only grown since (an
// update of the importer added points) gets the points added after the entries; one changed
// otherwise is kept as it is (Changed).
StormWrite rewriteStormFile(const DosFiles& files, const Settings& s, StormTrack& track,
                            std::string_view loaded);
// The same for points already in stored units.
StormWrite rewriteStormFile(const DosFiles& files, const Settings& s,
                            const std::vector<StormPoint>& stored, std::string_view loaded);

}  // namespace kirvo
