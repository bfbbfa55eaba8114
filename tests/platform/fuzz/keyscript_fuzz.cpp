// Random bytes as a headless key script: a script that parses is written out again, and that
// text parses as the same tokens and is written the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  KeyScript first = parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.error.empty()) return 0;
  const std::string written = keyScriptText(first.tokens);
  KeyScript again = parseKeyScript(written);
  if (!again.error.empty()) __builtin_trap();
  if (again.tokens != first.tokens) __builtin_trap();
  if (keyScriptText(again.tokens) != written) __builtin_trap();
  return 0;
}
