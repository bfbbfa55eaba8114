// Random bytes as the defaults file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kirvo::Settings s;
  if (kirvo::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size), s))
    (void)kirvo::settingsFileText(s);
  return 0;
}
