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
  if (!stopped()) drain(true, 2);
  if (fd_ >= 0) close(fd_);
}

void OutputQueue::send(std::string_view bytes) {
  if (bytes.empty()) return;
  pieces_.emplace_back(bytes);
  drain(fd_ < 0);
}

bool OutputQueue::drain(bool wait, double limitSeconds) {
  if (pieces_.empty()) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  // What ncurses buffered goes first.
  std::fflush(stdout);
  const int fd = fd_ >= 0 ? fd_ : STDOUT_FILENO;
  while (!pieces_.empty()) {
    if (stopped()) break;
    const std::string& piece = pieces_.front();
    ssize_t n = write(fd, piece.data() + written_, piece.size() - written_);
    if (n > 0) {
      written_ += static_cast<size_t>(n);
      if (written_ == piece.size()) {
        pieces_.pop_front();
        written_ = 0;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait || (limitSeconds >= 0 && std::chrono::steady_clock::now() >= end)) break;
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 100) < 0 && errno != EINTR) break;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        abandon();  // nobody reads any more
        break;
      }
      continue;
    }
    // The terminal is gone: nothing is kept for it.
    abandon();
  }
  return pieces_.empty();
}

bool OutputQueue::busy() {
  if (!drain(false)) return true;
  int queued = 0;
  return ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 && queued > 0;
}

bool OutputQueue::abandon() {
  const bool cut = !pieces_.empty() && written_ > 0;
  pieces_.clear();
  written_ = 0;
  return cut;
}

}  // namespace kirvo
