#include "platform/window/keymap.h"

#include <SDL.h>

#include "platform/cp437.h"

namespace kirvo {

std::optional<Key> windowKey(int32_t keycode, uint16_t modifiers) {
  const bool alt = modifiers & KMOD_ALT, ctrl = modifiers & KMOD_CTRL;
  if (alt && !ctrl) {
    if (keycode == SDLK_1) return Key::extended(scan::F1);
    if (keycode == SDLK_9) return Key::extended(scan::F9);
    if (keycode == SDLK_0) return Key::extended(scan::F10);
  }
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z)
    return Key::character(static_cast<uint8_t>(keycode - SDLK_a + 1));
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::character(ascii::Enter);
    case SDLK_ESCAPE:
      return Key::character(ascii::Esc);
    case SDLK_BACKSPACE:
      return Key::character(ascii::Backspace);
    case SDLK_TAB:
      return Key::character(ascii::Tab);
    case SDLK_UP:
      return Key::extended(scan::Up);
    case SDLK_DOWN:
      return Key::extended(scan::Down);
    case SDLK_LEFT:
      return Key::extended(scan::Left);
    case SDLK_RIGHT:
      return Key::extended(scan::Right);
    case SDLK_HOME:
      return Key::extended(scan::Home);
    case SDLK_END:
      return Key::extended(scan::End);
    case SDLK_PAGEUP:
      return Key::extended(scan::PgUp);
    case SDLK_PAGEDOWN:
      return Key::extended(scan::PgDn);
    case SDLK_INSERT:
      return Key::extended(scan::Ins);
    case SDLK_DELETE:
      return Key::extended(scan::Del);
    default:
      break;
  }
  // The keypad's cursor block while Num Lock is off (its digits arrive as text otherwise).
  if (!(modifiers & KMOD_NUM)) {
    switch (keycode) {
      case SDLK_KP_8:
        return Key::extended(scan::Up);
      case SDLK_KP_2:
        return Key::extended(scan::Down);
      case SDLK_KP_4:
        return Key::extended(scan::Left);
      case SDLK_KP_6:
        return Key::extended(scan::Right);
      case SDLK_KP_7:
        return Key::extended(scan::Home);
      case SDLK_KP_1:
        return Key::extended(scan::End);
      case SDLK_KP_9:
        return Key::extended(scan::PgUp);
      case SDLK_KP_3:
        return Key::extended(scan::PgDn);
      case SDLK_KP_0:
        return Key::extended(scan::Ins);
      case SDLK_KP_PERIOD:
        return Key::extended(scan::Del);
      default:
        break;
    }
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10)
    return Key::extended(static_cast<uint8_t>(scan::F1 + (keycode - SDLK_F1)));
  return std::nullopt;
}

std::vector<Key> windowText(std::string_view utf8) {
  std::vector<Key> keys;
  for (char32_t c : decodeUtf8(utf8)) {
    int b = utf8ToCp437(c);
    if (b > 0) keys.push_back(Key::character(static_cast<uint8_t>(b)));
  }
  return keys;
}

}  // namespace kirvo
