// DOS-style files on the host. "\" (and "/") separate directories, a drive letter stands for
// the root of the host's file system, and every component of a path is found without regard
// to case, so "MATCH.DAT" opens match.dat and "\HOME\ME\STORMS" finds /home/me/storms.
// Relative paths are taken from the working directory given at construction.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

// A file held open for adding at its end. Each add is all or nothing: bytes that cannot be
// written whole (a full disk, a file-size limit) are cut off again, so the file stays as it
// was before the add.
class AppendFile {
 public:
  explicit AppendFile(int fd);
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  bool add(std::string_view bytes);

 private:
  int fd_ = -1;
};

// A file as a writer holding its lock finds it.
struct FileNow {
  bool exists = false;  // false: there was no file (or none that could be read)
  bool cut = false;     // the file goes on past the bytes read
  std::string bytes;
};

enum class LockedWrite { Written, Kept, Failed };

// What a writer holding a file's lock puts there, given the file as it is now; nullopt writes
// nothing and keeps the file as it is.
using LockedChange = std::function<std::optional<std::string>(const FileNow& now)>;

class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path workingDir);

  const std::filesystem::path& workingDir() const { return workingDir_; }

  // The host path of a DOS path: each existing component matched case-insensitively (an
  // exact match first); components that do not exist are kept as written.
  std::filesystem::path resolve(std::string_view dosPath) const;

  // Only plain files are read and written: a directory, a FIFO or a device is refused, so that
  // nothing waits on a file that never ends.
  bool exists(std::string_view dosPath) const;
  // The whole file, or nullopt when it cannot be opened or read.
  std::optional<std::string> read(std::string_view dosPath) const;
  // The same into a buffer the caller keeps, so a run over many files reuses its memory: the
  // file read in one call when its size holds. False when it cannot be opened or read.
  bool readInto(std::string_view dosPath, std::string& into) const;
  // The same read no further than `limit` bytes; `cut` tells whether the file goes on.
  bool readInto(std::string_view dosPath, std::string& into, size_t limit, bool& cut) const;
  std::optional<std::string> read(std::string_view dosPath, size_t limit, bool& cut) const;
  // The same under the file's shared lock: a rewrite or locked append of another writer is
  // waited for, never seen half done.
  std::optional<std::string> readShared(std::string_view dosPath, size_t limit, bool& cut) const;
  // Creates or truncates the file with these bytes.
  bool write(std::string_view dosPath, std::string_view bytes) const;
  // Adds the bytes at the end of the file, creating it when missing; all or nothing.
  bool append(std::string_view dosPath, std::string_view bytes) const;
  // Opens the file for adding (creating it when missing), or nullopt when it cannot be.
  std::optional<AppendFile> openAppend(std::string_view dosPath) const;
  // Replaces the file whole through a temporary file (".NAME.XXXXXX" beside it) renamed over
  // it, so a failed write leaves the old file as it was. A symbolic link is written through:
  // the file it names is replaced and the link stays.
  // Every rewrite and every locked append holds the file's write lock (flock) while it reads,
  // decides and writes, so writers of one file, this program's and others', take turns.
  bool rewrite(std::string_view dosPath, std::string_view bytes) const;
  // A rewrite that first reads the file as it is now (at most `readLimit` bytes), under the
  // lock, and replaces it with what `change` gives.
  LockedWrite rewriteLocked(std::string_view dosPath, size_t readLimit,
                            const LockedChange& change) const;
  // Adds what `change` gives at the end of the file (made when missing), all or nothing, the
  // file read (at most `readLimit` bytes) and added to under its lock.
  LockedWrite appendLocked(std::string_view dosPath, size_t readLimit,
                           const LockedChange& change) const;
  // Removes the temporary files that rewrites killed midway left in the directory: the hidden
  // ".NAME.XXXXXX" files whose NAME `isOurs` accepts. Returns how many were removed.
  int removeStaleRewrites(std::string_view dosDir, bool (*isOurs)(std::string_view name)) const;
  bool remove(std::string_view dosPath) const;
  // Renames a file; refused when the new name is taken by another file.
  bool rename(std::string_view from, std::string_view to) const;

  // The names of the plain files matching a DOS wildcard pattern (directory allowed, "*" and
  // "?" in the name and the extension, case ignored), in the order the directory gives them.
  // Only names of the 8.3 form are found. nullopt when the directory cannot be searched.
  std::optional<std::vector<std::string>> find(std::string_view pattern) const;

 private:
  std::filesystem::path workingDir_;
};

// True when the two texts are the same but for the case of their letters, as DOS names are.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// True when `name` has the 8.3 form DOS names have ("ALLEN.'80").
bool isShortName(std::string_view name);

// True when `name` (an 8.3 name) matches the DOS wildcard `pattern`, ignoring case.
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kirvo
