// The line printer as a text stream. KIRVO_PRINTER names a file or device to write, or
// "|command" to pipe the text into; without it the system's `lp` is used when there is one.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/hostconfig.h"

namespace kirvo {

class Printer {
 public:
  // `destination` as KIRVO_PRINTER gives it; empty means the default.
  explicit Printer(std::string destination);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The destination the host gives (KIRVO_PRINTER, else "|lp" when lp exists, else "").
  static std::string destinationFor(const HostConfig& host);

  // Starts a print job; false when the printer is not ready.
  bool open();
  // Sends text; false once anything could not be sent.
  bool write(std::string_view text);
  // Ends the job; false when it failed (a write failed, or the command reported an error).
  bool close();

 private:
  std::string destination_;
  FILE* out_ = nullptr;
  bool piped_ = false;
  bool failed_ = false;
};

}  // namespace kirvo
