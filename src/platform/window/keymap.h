// SDL's keys as the program's keys; pure, so they are tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace kirvo {

// A key press (SDL_Keycode and SDL_Keymod) that is not plain text: Enter, Esc, Backspace, Tab,
// the cursor block (also the keypad's without Num Lock), F1-F10, Ctrl with a letter, and Alt+1,
// Alt+9, Alt+0 for F1, F9, F10. nullopt for the keys that arrive as text instead (or mean nothing
// to the program).
std::optional<Key> windowKey(int32_t keycode, uint16_t modifiers);
// Typed text (UTF-8) as code page 437 characters; characters it lacks are dropped.
std::vector<Key> windowText(std::string_view utf8);

}  // namespace kirvo
