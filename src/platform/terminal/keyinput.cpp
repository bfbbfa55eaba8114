#include "platform/terminal/keyinput.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/terminal/session.h"

// Last: its macros (scroll, erase, ...) would rename functions of the headers before it.
#include <curses.h>

namespace kirvo {

namespace {

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void KeyInput::queue(const std::vector<Key>& keys) {
  for (const Key& k : keys)
    if (typed_.size() < kMaxTypedKeys) typed_.push_back(k);
}

void KeyInput::take(int rc, unsigned ch) {
  if (rc == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      beforeResize_();
      resized_ = true;
    } else {
      queue(decoder_.feedKeyCode(static_cast<int>(ch)));
    }
  } else if (rc == OK) {
    queue(decoder_.feedChar(static_cast<char32_t>(ch), secondsNow()));
  }
  for (const std::string& r : decoder_.takeReplies()) reply_(r);
}

bool KeyInput::readOne(int ms) {
  wtimeout(stdscr, ms);
  wint_t ch = 0;
  int rc = wget_wch(stdscr, &ch);
  if (rc != ERR)
    take(rc, ch);
  else if (terminalHungUp())
    return false;
  return true;
}

void KeyInput::readAvailable() {
  wtimeout(stdscr, 0);
  // Bounded, so a flood of input cannot keep the program from its work.
  for (int i = 0; i < 512; ++i) {
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) break;
    take(rc, ch);
  }
  queue(decoder_.idle(secondsNow()));
}

std::optional<Key> KeyInput::peek(const std::function<bool()>& hidden) {
  if (!scripted_.empty() && !hidden()) return scripted_.front();
  if (typed_.empty()) readAvailable();
  if (typed_.empty() || hidden()) return std::nullopt;
  return typed_.front();
}

void KeyInput::pop(bool tooSmall) {
  if (!scripted_.empty() && !tooSmall)
    scripted_.pop_front();
  else if (!typed_.empty())
    typed_.pop_front();
}

void KeyInput::wait(double seconds, bool hidden) {
  if ((!typed_.empty() || !scripted_.empty()) && !hidden) return;
  double limit = std::max(0.0, seconds);
  if (double d = decoder_.deadline(); d >= 0)
    limit = std::min(limit, std::max(0.0, d - secondsNow()));
  if (!readOne(static_cast<int>(std::min(std::ceil(limit * 1000.0), 3600000.0)))) endOnHangUp();
  readAvailable();
}

void KeyInput::discardTyped(bool dropUnread) {
  // The terminal's replies may be among what was typed: they are read out of it, never dropped.
  readAvailable();
  if (dropUnread) {
    flushinp();
    decoder_.reset();
  }
  typed_.clear();
}

}  // namespace kirvo
