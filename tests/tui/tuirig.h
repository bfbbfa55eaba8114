// A machine on the headless front end for driving toolkit routines with a key script, and
// helpers that read rows of the screen back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"

namespace kirvo::test {

// The headless front end, keeping every sound it is asked for and the screen as it was at
// every key read.
class SoundRecorder : public HeadlessFrontEnd {
 public:
  using HeadlessFrontEnd::HeadlessFrontEnd;
  void beforeKeyWait(Display& display) override {
    seen.push_back(display.text);
    HeadlessFrontEnd::beforeKeyWait(display);
  }
  void discardTypedKeys() override { ++discards; }
  void beep() override { sounds.push_back("beep"); }
  void tone(double hz, double ticks) override {
    sounds.push_back("tone " + std::to_string(static_cast<int>(hz)) + " " +
                     std::to_string(static_cast<int>(ticks)));
  }
  std::vector<std::string> sounds;
  std::vector<TextScreen> seen;
  int discards = 0;
};

inline std::vector<ScriptToken> scriptTokens(std::string_view script) {
  KeyScript parsed = parseKeyScript(script);
  EXPECT_EQ(parsed.error, "") << script;
  return parsed.tokens;
}

// A machine over an empty temporary directory whose keys come from `script`.
struct Rig {
  explicit Rig(std::string_view script)
      : dir(makeDir()),
        frontEnd(scriptTokens(script), {}),
        machine(frontEnd, clock, DosFiles(dir)) {}
  ~Rig() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  TextScreen& screen() { return machine.text(); }
  const std::vector<std::string>& sounds() const { return frontEnd.sounds; }
  // The screen as it was when the routine read key number i (from 0).
  const TextScreen& seen(size_t i) const { return frontEnd.seen.at(i); }
  // The keys the routine has not read.
  bool keysLeft() { return frontEnd.peekKey().has_value(); }

  static std::filesystem::path makeDir() {
    static int serial = 0;
    auto d =
        std::filesystem::temp_directory_path() /
        ("kirvo-tui-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(d);
    return d;
  }

  std::filesystem::path dir;
  VirtualClock clock{Date{9, 1, 1990}};
  SoundRecorder frontEnd;
  Machine machine;
};

// The error sound of the list selectors.
inline const std::vector<std::string> kErrorSound = {"tone 1000 1", "tone 1500 2", "tone 500 1"};

// `length` cells of a row from `col` on, as UTF-8 (code page 437 glyphs).
inline std::string rowText(const TextScreen& s, int row, int col = 1, int length = 80) {
  std::string bytes;
  for (int c = col; c < col + length && c <= TextScreen::kCols; ++c)
    bytes += static_cast<char>(s.at(row, c).ch);
  return cp437ToUtf8(bytes);
}

// The attributes of those cells, two hex digits each.
inline std::string rowAttrs(const TextScreen& s, int row, int col = 1, int length = 80) {
  std::string hex;
  for (int c = col; c < col + length && c <= TextScreen::kCols; ++c) {
    char h[3];
    std::snprintf(h, sizeof h, "%02X", s.at(row, c).attr);
    hex += h;
  }
  return hex;
}

// The attribute shared by all those cells, or -1 when they differ.
inline int sameAttr(const TextScreen& s, int row, int col, int length) {
  int a = s.at(row, col).attr;
  for (int c = col + 1; c < col + length; ++c)
    if (s.at(row, c).attr != a) return -1;
  return a;
}

// `n` copies of an attribute as rowAttrs writes them.
inline std::string attrs(int attr, int n) {
  char h[3];
  std::snprintf(h, sizeof h, "%02X", attr);
  std::string out;
  for (int i = 0; i < n; ++i) out += h;
  return out;
}

}  // namespace kirvo::test
