// What the program takes from the host's environment. main reads it once at the start and
// hands it to the machine and the front end; nothing else reads the environment.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kirvo {

struct HostConfig {
  // The terminal: its type (TERM), what tells a richer one (XTERM_VERSION, COLORTERM, MLTERM),
  // a multiplexer in between (TMUX, STY).
  std::optional<std::string> term, xtermVersion, colorTerm, mlterm, tmux, sty;
  // How the terminal shows pictures, when the user decided it (KIRVO_GRAPHICS, KIRVO_SIXEL).
  std::optional<std::string> graphics, sixel;
  std::optional<std::string> printer;  // KIRVO_PRINTER: where print jobs go
  // KIRVO_COM1, KIRVO_COM2, KIRVO_LPT1 to KIRVO_LPT3: the host device of a port, by its name.
  std::map<std::string, std::string> ports;
  std::optional<std::string> dataDir;  // KIRVO_DATA: where the shipped files are
};

// The configuration as `lookup` gives the variables (main passes the C library's): a value, or
// null when unset.
HostConfig readHostConfig(const std::function<const char*(const char*)>& lookup);

// A value as the C-string rules take it: null when unset.
inline const char* valueOrNull(const std::optional<std::string>& v) {
  return v ? v->c_str() : nullptr;
}

}  // namespace kirvo
