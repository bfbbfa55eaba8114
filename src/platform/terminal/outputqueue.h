// The terminal's own sequences (queries, images) written without blocking: what the terminal
// has not taken yet waits here, so a slow link shows as a queue that is not empty, and the
// program goes on drawing meanwhile.
#pragma once

#include <csignal>
#include <deque>
#include <string>
#include <string_view>

namespace kirvo {

class OutputQueue {
 public:
  // A second, non-blocking open of standard output's terminal; plain blocking writes to
  // standard output when it cannot be had.
  OutputQueue();
  ~OutputQueue();
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  // Queues `bytes`, one piece that goes whole or is cut (an image, say), and writes what the
  // terminal takes now.
  void send(std::string_view bytes);
  // Writes what the terminal takes; with `wait`, until all is written, the terminal is gone,
  // `limitSeconds` have passed (no limit when negative) or a stop flag is set. True when
  // nothing is left.
  bool drain(bool wait, double limitSeconds = -1);
  // The terminal has not taken everything yet: bytes are queued here, or in the terminal's
  // own output queue.
  bool busy();
  // Waits end once one of these is set (from a signal handler); null for none.
  void setStops(const volatile std::sig_atomic_t* a, const volatile std::sig_atomic_t* b) {
    stopA_ = a;
    stopB_ = b;
  }
  // Drops everything queued; true when a piece had been written in part, so the terminal is
  // left inside it.
  bool abandon();

 private:
  bool stopped() const { return (stopA_ && *stopA_) || (stopB_ && *stopB_); }

  int fd_ = -1;  // the non-blocking descriptor, or -1
  std::deque<std::string> pieces_;
  size_t written_ = 0;  // of the first piece
  const volatile std::sig_atomic_t* stopA_ = nullptr;
  const volatile std::sig_atomic_t* stopB_ = nullptr;
};

}  // namespace kirvo
