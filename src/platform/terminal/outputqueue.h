// The terminal's own sequences (queries, images) written without blocking: what the terminal
// has not taken yet waits here, so a slow link shows as a queue that is not empty, and the
// program goes on drawing meanwhile.
#pragma once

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

  // Queues `bytes` and writes what the terminal takes now.
  void send(std::string_view bytes);
  // Writes what the terminal takes; with `wait`, until all is written, the terminal is gone or
  // `limitSeconds` have passed (no limit when negative). True when nothing is left.
  bool drain(bool wait, double limitSeconds = -1);
  // The terminal has not taken everything yet: bytes are queued here, or in the terminal's
  // own output queue.
  bool busy();

 private:
  int fd_ = -1;  // the non-blocking descriptor, or -1
  std::string pending_;
};

}  // namespace kirvo
