#include "platform/terminal/outputqueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace kirvo {

OutputQueue::OutputQueue() {
  // A descriptor of its own: O_NONBLOCK on standard output would reach ncurses and the shell.
  if (const char* name = ttyname(STDOUT_FILENO))
    fd_ = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

OutputQueue::~OutputQueue() {
  drain(true, 2);
  if (fd_ >= 0) close(fd_);
}

void OutputQueue::send(std::string_view bytes) {
  pending_.append(bytes);
  drain(fd_ < 0);
}

bool OutputQueue::drain(bool wait, double limitSeconds) {
  if (pending_.empty()) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  // What ncurses buffered goes first.
  std::fflush(stdout);
  const int fd = fd_ >= 0 ? fd_ : STDOUT_FILENO;
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = write(fd, pending_.data() + done, pending_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait || (limitSeconds >= 0 && std::chrono::steady_clock::now() >= end)) break;
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) < 0 && errno != EINTR) break;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        done = pending_.size();  // nobody reads any more
        break;
      }
      continue;
    }
    // The terminal is gone: nothing is kept for it.
    done = pending_.size();
  }
  pending_.erase(0, done);
  return pending_.empty();
}

bool OutputQueue::busy() {
  if (!drain(false)) return true;
  int queued = 0;
  return ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 && queued > 0;
}

}  // namespace kirvo
