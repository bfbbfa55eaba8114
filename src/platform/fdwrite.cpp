#include "platform/fdwrite.h"

#include <unistd.h>

#include <cerrno>

namespace kirvo {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool appendWhole(int fd, std::string_view bytes) {
  if (fd < 0) {
    errno = EBADF;
    return false;
  }
  off_t before = ::lseek(fd, 0, SEEK_END);
  if (before < 0) return false;
  // A write that takes nothing without an error is a full disk too.
  errno = ENOSPC;
  if (writeAll(fd, bytes) && ::fsync(fd) == 0) return true;
  // Half a line would spoil the file for every reader: take it back.
  int why = errno;
  (void)!::ftruncate(fd, before);
  errno = why;
  return false;
}

}  // namespace kirvo
