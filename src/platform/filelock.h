// The advisory write lock (flock) that every writer of a storm file takes: the importer's
// --update and the program's own appends and rewrites, so that one writer reads the file,
// decides and writes while the others wait.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kirvo {

// The extended attribute an append in progress leaves on its file: "SIZE:NEWSIZE", its size
// before and after.
inline constexpr const char* kAppendMark = "user.kirvo.append";

class FileLock {
 public:
  // Opens the plain file at `path` with `flags` (O_RDONLY, O_RDWR | O_APPEND, O_CREAT,
  // O_NOFOLLOW ...) and waits for its lock. A file renamed over the path while it waited is
  // opened again, so the lock is always on the file the path names now. nullopt with errno set
  // when it cannot be opened or locked; EINVAL when it is no plain file.
  // A shared lock (readers) waits only for the holders of the write lock, so no reader sees a
  // write half done.
  static std::optional<FileLock> take(const std::filesystem::path& path, int flags,
                                      bool shared = false);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();  // closing the file lets the lock go

  int fd() const { return fd_; }
  // The file from its start, at most `limit` bytes; `cut` tells whether there was more.
  // nullopt (errno set) when it cannot be read.
  std::optional<std::string> read(size_t limit, bool& cut) const;
  std::optional<std::string> read() const;
  // Adds the bytes at the end, all or nothing, as appendWhole does; errno tells why not. A kill
  // can cut a long write short; the append is marked on the file (kAppendMark) until it is whole,
  // so the next writer to take the lock takes a cut append back.
  bool append(std::string_view bytes) const;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kirvo
