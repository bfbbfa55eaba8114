#include "platform/headless/headless.h"

#include <cstdio>
#include <fstream>

#include "platform/cp437.h"
#include "platform/headless/png.h"

namespace kirvo {

bool writeTextSnapshot(const Display& display, const std::filesystem::path& dir,
                       const std::string& name) {
  const TextScreen& s = display.text;
  std::ofstream txt(dir / (name + ".txt"), std::ios::binary | std::ios::trunc);
  std::ofstream attr(dir / (name + ".attr"), std::ios::binary | std::ios::trunc);
  if (!txt || !attr) return false;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    std::string line, hex;
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = s.at(r, c);
      line += cp437ToUtf8(cell.ch);
      char h[3];
      std::snprintf(h, sizeof h, "%02X", cell.attr);
      hex += h;
    }
    txt << line << '\n';
    attr << hex << '\n';
  }
  return static_cast<bool>(txt) && static_cast<bool>(attr);
}

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptToken> tokens, std::filesystem::path snapDir)
    : tokens_(tokens.begin(), tokens.end()), snapDir_(std::move(snapDir)) {}

std::optional<Key> HeadlessFrontEnd::peekKey() {
  if (tokens_.empty()) return std::nullopt;
  if (const Key* k = std::get_if<Key>(&tokens_.front())) return *k;
  return std::nullopt;
}

void HeadlessFrontEnd::popKey() {
  if (!tokens_.empty() && std::holds_alternative<Key>(tokens_.front())) tokens_.pop_front();
}

void HeadlessFrontEnd::snap(Display& display, const std::string& name) {
  if (snapDir_.empty()) return;
  bool text = display.mode == VideoMode::Text80x25;
  bool ok = text ? writeTextSnapshot(display, snapDir_, name)
                 : writePng(snapDir_ / (name + ".png"), renderGraphics(display.graphics));
  if (!ok) throw SnapshotFailed((snapDir_ / (name + (text ? ".txt" : ".png"))).string());
}

void HeadlessFrontEnd::beforeKeyWait(Display& display) {
  while (!tokens_.empty()) {
    const SnapToken* s = std::get_if<SnapToken>(&tokens_.front());
    if (!s) return;
    snap(display, s->name);
    tokens_.pop_front();
  }
  writeFinal(display);
  throw ScriptEnded();
}

void HeadlessFrontEnd::beforeTimedWait(Display& display) {
  if (tokens_.empty()) return;
  const SnapToken* s = std::get_if<SnapToken>(&tokens_.front());
  if (s && s->atTimedWait) {
    snap(display, s->name);
    tokens_.pop_front();
  }
}

void HeadlessFrontEnd::writeFinal(Display& display) {
  snap(display, "final");
}

}  // namespace kirvo
