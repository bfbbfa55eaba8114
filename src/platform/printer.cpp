#include "platform/printer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace kirvo {

Printer::Printer(std::string destination) : destination_(std::move(destination)) {}

Printer::~Printer() {
  close();
}

std::string Printer::destinationFor(const HostConfig& host) {
  if (host.printer && !host.printer->empty()) return *host.printer;
  for (const char* lp : {"/usr/bin/lp", "/bin/lp", "/usr/local/bin/lp"})
    if (::access(lp, X_OK) == 0) return "|lp";
  return "";
}

bool Printer::open() {
  close();
  failed_ = false;
  if (destination_.empty()) return false;
  // A reader that goes away must show as a failed write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (destination_[0] == '|') {
    piped_ = true;
    out_ = ::popen(destination_.c_str() + 1, "w");
  } else {
    piped_ = false;
    out_ = std::fopen(destination_.c_str(), "ab");
  }
  return out_ != nullptr;
}

bool Printer::write(std::string_view text) {
  if (!out_ || failed_) return false;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0)
    failed_ = true;
  return !failed_;
}

bool Printer::close() {
  if (!out_) return !failed_;
  bool ok = !failed_;
  if (piped_) {
    int status = ::pclose(out_);
    ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  } else {
    ok = std::fclose(out_) == 0 && ok;
  }
  out_ = nullptr;
  failed_ = !ok;
  return ok;
}

}  // namespace kirvo
