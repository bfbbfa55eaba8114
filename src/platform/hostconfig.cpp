#include "platform/hostconfig.h"

namespace kirvo {

HostConfig readHostConfig(const std::function<const char*(const char*)>& lookup) {
  auto value = [&](const char* name) -> std::optional<std::string> {
    if (const char* v = lookup(name)) return std::string(v);
    return std::nullopt;
  };
  HostConfig h;
  h.term = value("TERM");
  h.xtermVersion = value("XTERM_VERSION");
  h.colorTerm = value("COLORTERM");
  h.mlterm = value("MLTERM");
  h.tmux = value("TMUX");
  h.sty = value("STY");
  h.graphics = value("KIRVO_GRAPHICS");
  h.sixel = value("KIRVO_SIXEL");
  h.printer = value("KIRVO_PRINTER");
  for (const char* port : {"COM1", "COM2", "LPT1", "LPT2", "LPT3"})
    if (auto device = value(("KIRVO_" + std::string(port)).c_str())) h.ports[port] = *device;
  h.dataDir = value("KIRVO_DATA");
  return h;
}

}  // namespace kirvo
