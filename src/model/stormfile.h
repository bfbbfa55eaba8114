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

struct StormLoad {
  bool opened = false;             // false: the file could not be opened or read
  int skipped = 0;                 // malformed points passed over
  bool storeFull = false;          // points beyond the end of the track store were left out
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

 private:
  std::unique_ptr<const std::string> data_;  // stays put when the reader moves
  StormFileReader reader_;
  const Settings* settings_;
};
// The reader of the current storm's file, or nullopt when it cannot be opened.
std::optional<StormRecords> openCurrentStorm(const DosFiles& files, const Settings& s);

enum class StormWrite { Written, StoreFull, Failed };

// The current storm's file held open for adding points, as Update keeps it across its points.
class StormAppender {
 public:
  // The settings must outlive the appender.
  StormAppender(AppendFile file, const Settings& s, int points, bool needsLineEnd);
  // Adds the point (shown units) as one line. Refused with StoreFull when the file already
  // holds kTrackStoreSize points; Failed leaves the file as it was.
  StormWrite add(StormPoint point);

 private:
  AppendFile file_;
  const Settings* settings_;
  int points_;
  bool needsLineEnd_;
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
StormWrite rewriteStormFile(const DosFiles& files, const Settings& s, StormTrack& track);
// Writes the points, already in stored units, as the current storm's whole file; a failed
// write keeps the old file.
StormWrite rewriteStormFile(const DosFiles& files, const Settings& s,
                            const std::vector<StormPoint>& stored);

}  // namespace kirvo
