#include "platform/terminal/keydecoder.h"

#include <curses.h>

#include <cstdlib>
#include <optional>

#include "platform/cp437.h"
#include "platform/terminal/altkeys.h"

namespace kirvo {

namespace {

constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;

struct CodeKey {
  int code;
  Key key;
};

const CodeKey kCodeKeys[] = {
    {KEY_UP, Key::extended(scan::Up)},
    {KEY_DOWN, Key::extended(scan::Down)},
    {KEY_LEFT, Key::extended(scan::Left)},
    {KEY_RIGHT, Key::extended(scan::Right)},
    {KEY_HOME, Key::extended(scan::Home)},
    {KEY_END, Key::extended(scan::End)},
    {KEY_PPAGE, Key::extended(scan::PgUp)},
    {KEY_NPAGE, Key::extended(scan::PgDn)},
    {KEY_IC, Key::extended(scan::Ins)},
    {KEY_DC, Key::extended(scan::Del)},
    {KEY_A1, Key::extended(scan::Home)},
    {KEY_A3, Key::extended(scan::PgUp)},
    {KEY_C1, Key::extended(scan::End)},
    {KEY_C3, Key::extended(scan::PgDn)},
    {KEY_BTAB, Key::extended(kShiftTab)},
    {KEY_ENTER, Key::character(ascii::Enter)},
    {KEY_BACKSPACE, Key::character(ascii::Backspace)},
    {KEY_F(11), Key::extended(kF11)},
    {KEY_F(12), Key::extended(kF12)},
};

// The key of a "CSI n ~" sequence.
int tildeScan(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::Home;
    case 2:
      return scan::Ins;
    case 3:
      return scan::Del;
    case 4:
    case 8:
      return scan::End;
    case 5:
      return scan::PgUp;
    case 6:
      return scan::PgDn;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return scan::F1 + (n - 11);
  if (n >= 17 && n <= 21) return scan::F1 + 5 + (n - 17);
  return 0;
}

// The key of a sequence's final letter (as in "CSI A" or "SS3 P").
int letterScan(char32_t final) {
  switch (final) {
    case 'A':
      return scan::Up;
    case 'B':
      return scan::Down;
    case 'C':
      return scan::Right;
    case 'D':
      return scan::Left;
    case 'H':
      return scan::Home;
    case 'F':
      return scan::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return scan::F1 + static_cast<int>(final - 'P');
    default:
      return 0;
  }
}

// The key Alt gives a digit: Alt+1, Alt+9 and Alt+0 stand for F1, F9 and F10.
std::optional<Key> altDigitKey(char32_t digit) {
  if (digit == '1') return Key::extended(scan::F1);
  if (digit == '9') return Key::extended(scan::F9);
  if (digit == '0') return Key::extended(scan::F10);
  return std::nullopt;
}

}  // namespace

void KeyDecoder::plainChar(char32_t c, std::vector<Key>& out) const {
  if (c == 127) {
    out.push_back(Key::character(ascii::Backspace));
  } else if (c >= 1 && c < 127) {
    out.push_back(Key::character(static_cast<uint8_t>(c)));
  } else if (c >= 128) {
    int b = utf8ToCp437(c);
    if (b > 0) out.push_back(Key::character(static_cast<uint8_t>(b)));
  }
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  params_.clear();
}

void KeyDecoder::endSequence(char32_t final, std::vector<Key>& out) {
  // Sequences with a modifier ("CSI 1;5A" is Ctrl+Up) have no key of their own here.
  std::string first = params_.substr(0, params_.find(';'));
  bool modified =
      params_.find(';') != std::string::npos && params_.substr(params_.find(';') + 1) != "1";
  bool csi = state_ == State::Csi;
  if (csi &&
      ((final == 'c' && params_.rfind('?', 0) == 0) ||
       (final == 't' && params_.rfind("6;", 0) == 0) ||
       (final == 'S' && params_.rfind("?2;", 0) == 0)) &&
      replies_.size() < 8)
    replies_.push_back(params_ + static_cast<char>(final));
  reset();
  if (modified) return;
  int s = 0;
  if (csi && final == '~')
    s = tildeScan(std::atoi(first.c_str()));
  else if (!csi && final == 'M')
    return out.push_back(Key::character(ascii::Enter));
  else
    s = letterScan(final);
  if (s) out.push_back(Key::extended(static_cast<uint8_t>(s)));
}

std::vector<Key> KeyDecoder::feedChar(char32_t c, double now) {
  std::vector<Key> out;
  if (state_ != State::Ground && now - escTime_ >= kAltWindowSeconds) out = idle(now);
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
      state_ = State::Ground;
      if (auto k = altDigitKey(c)) return {*k};
      // Only the terminal starts an APC string; Alt with '_' stays a key unless a G follows.
      if (c == '_') {
        state_ = State::Apc;
        escTime_ = now;
        return out;
      }
      if (c == '[' || c == 'O') {
        state_ = c == '[' ? State::Csi : State::Ss3;
        escTime_ = now;
        return out;
      }
      out.push_back(Key::character(ascii::Esc));
      break;
    case State::Csi:
      escTime_ = now;
      // Long enough for a terminal's list of features; the rest of a longer one is dropped.
      if (c >= 0x20 && c <= 0x3F) {
        if (params_.size() < 64) params_ += static_cast<char>(c);
        return out;
      }
      if (c >= 0x40 && c <= 0x7E) {
        endSequence(c, out);
        return out;
      }
      flushPending(out);
      break;
    case State::Apc:
      escTime_ = now;
      if (params_.empty() && c != 'G') {
        // Alt with '_', then an ordinary key.
        reset();
        out.push_back(Key::character(ascii::Esc));
        out.push_back(Key::character('_'));
        break;
      }
      if (c == ascii::Esc) {
        state_ = State::ApcEscape;
        return out;
      }
      if (params_.size() < 64) params_ += static_cast<char>(c);
      return out;
    case State::ApcEscape:
      if (c == '\\' && replies_.size() < 8) replies_.push_back(params_);
      reset();
      if (c == '\\') return out;
      break;
    case State::Ss3:
      if (c >= 0x40 && c <= 0x7E) {
        endSequence(c, out);
        return out;
      }
      flushPending(out);
      break;
  }
  // Alt+digit as an 8-bit character, from a terminal that did not take Esc-prefixed Alt keys.
  if (auto k = altDigitKey(eightBitAltDigit(c))) {
    out.push_back(*k);
    return out;
  }
  if (c == ascii::Esc) {
    state_ = State::Escape;
    escTime_ = now;
    return out;
  }
  plainChar(c, out);
  return out;
}

std::vector<Key> KeyDecoder::feedKeyCode(int code) {
  std::vector<Key> out;
  flushPending(out);
  for (const CodeKey& k : kCodeKeys)
    if (k.code == code) out.push_back(k.key);
  if (code >= KEY_F(1) && code <= KEY_F(10))
    out.push_back(Key::extended(static_cast<uint8_t>(scan::F1 + (code - KEY_F(1)))));
  return out;
}

std::vector<Key> KeyDecoder::idle(double now) {
  std::vector<Key> out;
  if (state_ != State::Ground && now - escTime_ >= kAltWindowSeconds) flushPending(out);
  return out;
}

// What a pending escape means once nothing more of it can come: the keys typed, if they were
// keys (a lone Esc, or Alt with '[' or 'O'); a broken sequence is dropped.
void KeyDecoder::flushPending(std::vector<Key>& out) {
  if (state_ == State::Ground) return;
  if (state_ == State::Escape) {
    out.push_back(Key::character(ascii::Esc));
  } else if (state_ == State::Apc || state_ == State::ApcEscape) {
    // Alt with '_' alone, or a reply cut short, which is dropped.
    if (params_.empty()) {
      out.push_back(Key::character(ascii::Esc));
      out.push_back(Key::character('_'));
    }
  } else if (params_.empty()) {
    out.push_back(Key::character(ascii::Esc));
    out.push_back(Key::character(state_ == State::Csi ? '[' : 'O'));
  }
  reset();
}

std::vector<std::string> KeyDecoder::takeReplies() {
  std::vector<std::string> r;
  r.swap(replies_);
  return r;
}

double KeyDecoder::deadline() const {
  return state_ == State::Ground ? -1.0 : escTime_ + kAltWindowSeconds;
}

}  // namespace kirvo
