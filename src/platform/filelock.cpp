#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "platform/fdwrite.h"

namespace kirvo {

namespace {

// A writer killed amid an append left its mark: the file is cut back to its size before the
// append when it has grown by part of it since, and is left as it is otherwise (the append ended,
// or another program changed the file meanwhile).
void takeBackCutAppend(int fd) {
  char note[64];
  ssize_t n = ::fgetxattr(fd, kAppendMark, note, sizeof note);
  if (n <= 0) return;
  int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  if (mode == O_RDONLY) return;  // left for a writer that can mend it
  long long before = -1, after = -1;
  const char* end = note + n;
  auto [colon, ec] = std::from_chars(note, end, before);
  if (ec == std::errc() && colon < end && *colon == ':') std::from_chars(colon + 1, end, after);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  if (before >= 0 && st.st_size > before && st.st_size < after) {
    if (::ftruncate(fd, before) != 0) return;
    ::fsync(fd);
  }
  ::fremovexattr(fd, kAppendMark);
}

}  // namespace

std::optional<FileLock> FileLock::take(const std::filesystem::path& path, int flags, bool shared) {
  for (;;) {
    // O_NONBLOCK: a FIFO planted at the name must not hold the open.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    FileLock lock(fd);
    struct stat held {};
    if (::fstat(fd, &held) != 0) return std::nullopt;
    if (!S_ISREG(held.st_mode)) {
      errno = EINVAL;
      return std::nullopt;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) return std::nullopt;
    int locked;
    do {
      locked = ::flock(fd, shared ? LOCK_SH : LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) return std::nullopt;
    // A rewrite puts a new file in place while holding the old one's lock: the lock of the old
    // file guards nothing any more.
    struct stat now {};
    int found = (flags & O_NOFOLLOW) ? ::lstat(path.c_str(), &now) : ::stat(path.c_str(), &now);
    if (found == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      takeBackCutAppend(fd);
      return lock;
    }
    if (found != 0 && errno != ENOENT) return std::nullopt;
  }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> FileLock::read(size_t limit, bool& cut) const {
  cut = false;
  std::string data;
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && st.st_size > 0)
    data.reserve(std::min(static_cast<size_t>(st.st_size), limit) + 1);
  char buf[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(fd_, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    at += n;
    size_t room = limit - data.size();
    if (static_cast<size_t>(n) > room) {
      data.append(buf, room);
      cut = true;
      break;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

std::optional<std::string> FileLock::read() const {
  bool cut = false;
  return read(std::numeric_limits<size_t>::max(), cut);
}

bool FileLock::append(std::string_view bytes) const {
  off_t before = ::lseek(fd_, 0, SEEK_END);
  if (before < 0) return false;
  const std::string note =
      std::to_string(before) + ":" + std::to_string(before + static_cast<off_t>(bytes.size()));
  // Where the file system keeps no attributes the append goes on unmarked.
  bool marked = ::fsetxattr(fd_, kAppendMark, note.data(), note.size(), 0) == 0;
  bool ok = appendWhole(fd_, bytes);
  int why = errno;
  if (marked) ::fremovexattr(fd_, kAppendMark);
  errno = why;
  return ok;
}

}  // namespace kirvo
