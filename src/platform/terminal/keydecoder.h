// Turns what ncurses reads (characters and function-key codes) into the program's keys.
// Pure: the caller hands over each input with the time it was read, so it is tested without a
// terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/keys.h"

namespace kirvo {

class KeyDecoder {
 public:
  // How long after an Esc a following character still counts as pressed with Alt.
  static constexpr double kAltWindowSeconds = 0.05;

  // A character (a Unicode code point, as get_wch gives it) read at `now` seconds.
  std::vector<Key> feedChar(char32_t c, double now);
  // An ncurses function-key code (KEY_UP, KEY_F(1)...); it ends a pending Esc.
  std::vector<Key> feedKeyCode(int code);
  // No input until `now`: gives out an Esc whose window has passed.
  std::vector<Key> idle(double now);
  // The time at which a pending Esc is decided, or a negative number when none is pending.
  double deadline() const;
  // Forgets a pending Esc or escape sequence.
  void reset();
  // The terminal's replies read among the keys (no key sends them): the parameters and final
  // character of each "CSI ? ... c" (device attributes), "CSI 6 ; ... t" (cell size) and
  // "CSI ? 2 ; ... S" (the largest sixel image), and the text of each kitty graphics reply
  // "ESC _ G ... ESC \\" ("Gi=31;OK").
  std::vector<std::string> takeReplies();

 private:
  enum class State { Ground, Escape, Csi, Ss3, Apc, ApcEscape };
  void plainChar(char32_t c, std::vector<Key>& out) const;
  void endSequence(char32_t final, std::vector<Key>& out);
  void flushPending(std::vector<Key>& out);

  State state_ = State::Ground;
  double escTime_ = 0;
  std::string params_;  // the parameter bytes of an escape sequence read so far
  std::vector<std::string> replies_;
};

}  // namespace kirvo
