#include "platform/ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/fdwrite.h"
#include "platform/replacement.h"

namespace kirvo {

namespace {

class FdPort : public OutputPort {
 public:
  FdPort(int fd, int timeoutMs, bool serial) : fd_(fd), timeoutMs_(timeoutMs), serial_(serial) {}
  ~FdPort() override {
    if (fd_ < 0) return;
    // tcdrain and close could wait without end for a line that stopped taking data; give it
    // the handshake's time to empty, then drop what is left (only then: a flush may also drop
    // bytes still on their way).
    if (serial_ && (failed_ || !drainedWithin(timeoutMs_))) ::tcflush(fd_, TCOFLUSH);
    ::close(fd_);
  }
  void setInterrupt(std::function<bool()> interrupted) override {
    interrupted_ = std::move(interrupted);
  }
  bool write(std::string_view bytes) override {
    if (!send(bytes)) {
      // Once the device has let a write fail, later writes (the end of a plot) get only a
      // short wait, so that giving up does not hold the user for another full time-out.
      failed_ = true;
      timeoutMs_ = std::min(timeoutMs_, kAfterFailureMs);
      return false;
    }
    return true;
  }

 private:
  static constexpr int kAfterFailureMs = 1000;
  static constexpr int kSliceMs = 50;  // how often a waiting write asks whether to give up

  bool interrupted() const { return interrupted_ && interrupted_(); }

  bool send(std::string_view bytes) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (!bytes.empty()) {
      if (serial_ && !waitForCts(deadline)) return false;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLOUT, 0};
      int r = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), kSliceMs)));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) {
        if (interrupted()) return false;
        continue;
      }
      if (r < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
      // A new write waits for CTS afresh.
      deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    }
    return true;
  }

  // Waits until the serial line has sent what is queued, at most `ms`; false when it has not.
  bool drainedWithin(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ::usleep(10000);
    }
  }

  // The plotter raises CTS when it can take data. A line without modem signals (a
  // pseudo-terminal, say) has no handshake to wait for.
  bool waitForCts(std::chrono::steady_clock::time_point deadline) {
    for (int turn = 1;; ++turn) {
      int lines = 0;
      if (::ioctl(fd_, TIOCMGET, &lines) != 0) return true;
      if (lines & TIOCM_CTS) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (turn % 5 == 0 && interrupted()) return false;
      ::usleep(10000);
    }
  }

  int fd_;
  int timeoutMs_;
  bool serial_;
  bool failed_ = false;
  std::function<bool()> interrupted_;
};

// The plot file, written beside itself and put in place whole.
class ReplacingFile : public OutputPort {
 public:
  explicit ReplacingFile(std::unique_ptr<Replacement> file) : file_(std::move(file)) {}
  bool write(std::string_view bytes) override { return file_->write(bytes); }
  bool commit() override { return file_->commit(true) == Replacement::Put::Yes; }

 private:
  std::unique_ptr<Replacement> file_;
};

}  // namespace

std::string portDevice(std::string_view name, const std::map<std::string, std::string>& devices) {
  if (name.size() != 4) return "";
  std::string base(name.substr(0, 3));
  char digit = name[3];
  int n = digit - '0';
  std::string fallback;
  if (base == "COM" && (n == 1 || n == 2)) {
    fallback = "/dev/ttyS" + std::to_string(n - 1);
  } else if (base == "LPT" && n >= 1 && n <= 3) {
    fallback = "/dev/lp" + std::to_string(n - 1);
  } else {
    return "";
  }
  if (auto it = devices.find(std::string(name)); it != devices.end() && !it->second.empty())
    return it->second;
  return fallback;
}

std::unique_ptr<OutputPort> openSerialDevice(const std::string& device, int ctsTimeoutMs) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return nullptr;
  }
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B9600);
  ::cfsetospeed(&t, B9600);
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE);
  // Carrier detect ignored; the CTS handshake is done by hand, so that RTS is not raised.
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    return nullptr;
  }
  int rts = TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &rts);
  return std::make_unique<FdPort>(fd, ctsTimeoutMs, true);
}

std::unique_ptr<OutputPort> openOutputFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FdPort>(fd, 65535, false);
}

std::unique_ptr<OutputPort> openReplacingFile(const std::string& hostPath) {
  namespace fs = std::filesystem;
  fs::path target = replacementTarget(hostPath);
  if (target.empty()) return nullptr;
  std::error_code ec;
  // A device or a pipe named as the plot file takes the plot as it goes.
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) return openOutputFile(hostPath);
  auto file = std::make_unique<Replacement>(target);
  if (!file->ok()) return nullptr;
  return std::make_unique<ReplacingFile>(std::move(file));
}

std::unique_ptr<OutputPort> openPort(std::string_view name,
                                     const std::map<std::string, std::string>& devices) {
  std::string device = portDevice(name, devices);
  if (device.empty()) return nullptr;
  if (name.substr(0, 3) == "COM") return openSerialDevice(device);
  // A parallel port may also be pointed at a plain file.
  return openOutputFile(device);
}

}  // namespace kirvo
