// Random bytes as the defaults file: a file that reads is written again as saveSettings writes
// it, and that text reads back and is written the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kirvo::Settings s;
  if (!kirvo::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size), s))
    return 0;
  const std::string written = kirvo::settingsFileText(s);
  kirvo::Settings again;
  if (!kirvo::parseSettings(written, again)) __builtin_trap();
  if (kirvo::settingsFileText(again) != written) __builtin_trap();
  return 0;
}
