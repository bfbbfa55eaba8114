#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kirvo {

namespace fs = std::filesystem;

fs::path replacementTarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? fs::path() : real;
}

Replacement makeReplacement(const fs::path& target) {
  Replacement r;
  r.target = target.string();
  r.temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(r.temporary.data());
  if (fd < 0) return r;
  struct stat st {};
  mode_t mode = 0666;
  if (::stat(r.target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  if (::fchmod(fd, mode) != 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    ::close(fd);
    ::unlink(r.temporary.c_str());
    return r;
  }
  r.fd = fd;
  return r;
}

}  // namespace kirvo
