#include "platform/controlchars.h"

#include <cstdio>

namespace kirvo {

std::string withControlsEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
  };
  int pending = 0;  // continuation bytes a UTF-8 sequence still has to come
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c >= 0x80 && c <= 0xbf && pending > 0) {
      --pending;
      out += static_cast<char>(c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      escape(c);  // a C1 control written as UTF-8
      escape(next);
      ++i;
      pending = 0;
    } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) {
      escape(c);
      pending = 0;
    } else {
      pending = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace kirvo
