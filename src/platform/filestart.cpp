#include "platform/filestart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kirvo {

std::optional<std::string> readFileStart(const std::string& path, size_t limit, bool& longer,
                                         std::string& why) {
  longer = false;
  // Not blocking on a FIFO nobody writes to.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    why = std::strerror(fd < 0 ? errno : EISDIR);
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  // Room for what the file says it holds (and one byte more, to see it go on), or for a
  // block at a time of a device or a pipe.
  const size_t expected = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 4096;
  std::string data(std::min(expected, limit) + 1, '\0');
  size_t got = 0;
  while (got < limit + 1) {
    if (got == data.size()) data.resize(std::min(data.size() * 2, limit + 1));
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      why = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  if (data.size() > limit) {
    longer = true;
    data.resize(limit);
  }
  return data;
}

}  // namespace kirvo
