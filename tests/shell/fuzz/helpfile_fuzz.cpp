// Random bytes as the help file: every record the viewer shows is 70 characters, and a file
// written from the records shown reads back as the same records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  const std::optional<std::string> file(std::string(reinterpret_cast<const char*>(data), size));
  std::string written;
  for (int r = 1; r <= kHelpRecords; ++r) {
    std::string record = helpRecord(file, r);
    if (record.size() != 70) __builtin_trap();
    written += record + "\r\n";
  }
  const std::optional<std::string> again(written);
  for (int r = 0; r <= kHelpRecords + 1; ++r)
    if (helpRecord(again, r) != helpRecord(file, r)) __builtin_trap();
  return 0;
}
