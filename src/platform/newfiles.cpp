#include "platform/newfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fdwrite.h"
#include "platform/replacement.h"

namespace kirvo {

namespace fs = std::filesystem;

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
  Replacement file(target, temporaryMark, Replacement::Permissions::New);
  if (!file.write(bytes)) return Written::Failed;
  switch (file.commit(false, replace)) {
    case Replacement::Put::Yes:
      return Written::Yes;
    case Replacement::Put::Taken:
      return Written::Taken;
    case Replacement::Put::Failed:
      break;
  }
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
