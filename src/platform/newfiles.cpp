#include "platform/newfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/fdwrite.h"

namespace kirvo {

namespace fs = std::filesystem;

namespace {

// Makes a new temporary file "PREFIXxxxxxx" (six random letters and digits) with O_EXCL, as
// mkstemp does, so that nothing planted at a name is followed; but with the mode 0666 less the
// umask that a new file gets, which saves mkstemp's 0600 a change. -1 when none can be made.
int openTemporary(std::string& path) {
  static std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64((static_cast<uint64_t>(seed()) << 32) ^ seed());
  }();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t base = path.size();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path.resize(base);
    uint64_t r = random();
    for (int i = 0; i < 6; ++i, r /= 62) path += kLetters[r % 62];
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

Written writeThroughTemporary(const fs::path& target, std::string_view bytes, bool replace,
                              std::string_view temporaryMark) {
  if (!replace) {
    // A file without a name until it is whole: linked in only then, never over another, and a
    // kill leaves nothing behind. Where the file system cannot, a named temporary does it.
    int fd = ::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      errno = ENOSPC;  // a write that takes nothing without an error
      bool ok = writeAll(fd, bytes);
      // Linked by the descriptor where the process may (it saves a walk through /proc),
      // else through /proc/self/fd.
      int linked = ok ? ::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) : -1;
      if (ok && linked != 0 && errno != EEXIST) {
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
      }
      int linkErrno = errno;
      ok = ::close(fd) == 0 && ok;
      if (!ok) {
        int why = errno;
        if (linked == 0) ::unlink(target.c_str());
        errno = why;
        return Written::Failed;
      }
      if (linked == 0) return Written::Yes;
      if (linkErrno == EEXIST) return Written::Taken;
      // No /proc to link through: the named temporary below.
    }
  }
  std::string tmpl = (target.parent_path() / ("." + target.filename().string())).string();
  tmpl += temporaryMark;
  int fd = openTemporary(tmpl);
  if (fd < 0) return Written::Failed;
  errno = ENOSPC;  // a write that takes nothing without an error
  bool ok = writeAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    if (replace) {
      if (::rename(tmpl.c_str(), target.c_str()) == 0) return Written::Yes;
    } else if (::renameat2(AT_FDCWD, tmpl.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
               0) {
      return Written::Yes;
    } else if (errno == EEXIST) {
      ::unlink(tmpl.c_str());
      return Written::Taken;
    } else if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the no-replace rename: a hard link does the same.
      if (::link(tmpl.c_str(), target.c_str()) == 0) {
        ::unlink(tmpl.c_str());
        return Written::Yes;
      }
      int why = errno;
      ::unlink(tmpl.c_str());
      errno = why;
      return why == EEXIST ? Written::Taken : Written::Failed;
    }
  }
  int why = errno;
  ::unlink(tmpl.c_str());
  errno = why;
  return Written::Failed;
}

std::optional<std::string> readPlainFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> data;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    data.emplace();
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        data.reset();
        break;
      }
      if (n == 0) break;
      data->append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return data;
}

std::optional<FileLock> lockForAppend(const fs::path& path) {
  return FileLock::take(path, O_RDWR | O_APPEND | O_NOFOLLOW);
}

bool removeFile(const fs::path& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace kirvo
