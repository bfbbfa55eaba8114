#include "platform/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/consolefont.h"
#include "platform/text.h"

namespace kirvo {

ModeGeometry modeGeometry(VideoMode mode) {
  switch (mode) {
    case VideoMode::Cga320x200:
      return {320, 200, 4, 25, 40, 8};
    case VideoMode::Ega640x350:
      return {640, 350, 16, 25, 80, 14};
    case VideoMode::Vga640x480:
      return {640, 480, 16, 30, 80, 16};
    case VideoMode::Text80x25:
      break;
  }
  return {640, 400, 16, 25, 80, 16};
}

bool adapterHasMode(Adapter adapter, VideoMode mode) {
  switch (mode) {
    case VideoMode::Text80x25:
      return true;
    case VideoMode::Cga320x200:
      return adapter != Adapter::Mda;
    case VideoMode::Ega640x350:
      return adapter == Adapter::Ega || adapter == Adapter::Vga;
    case VideoMode::Vga640x480:
      return adapter == Adapter::Vga;
  }
  return false;
}

Adapter adapterFromName(const char* name) {
  if (!name) return Adapter::Vga;
  const std::string n = upper(name);
  if (n == "CGA") return Adapter::Cga;
  if (n == "EGA") return Adapter::Ega;
  if (n == "MDA") return Adapter::Mda;
  return Adapter::Vga;
}

void GraphicsScreen::setMode(VideoMode mode) {
  mode_ = mode;
  geometry_ = modeGeometry(mode);
  if (mode == VideoMode::Text80x25)
    frame_.resize(0, 0);
  else
    frame_.resize(geometry_.width, geometry_.height);
  painter_.clearWindow();
  painter_.clear();
  palette_ = mode == VideoMode::Cga320x200 ? cgaPalette(0, 1) : defaultPalette();
  ++paletteGeneration_;
  textColor_ = mode == VideoMode::Cga320x200 ? 3 : 15;
  row_ = col_ = 1;
  written_.clear();
  if (mode != VideoMode::Text80x25)
    written_.assign(static_cast<size_t>(geometry_.rows) * static_cast<size_t>(geometry_.cols),
                    GraphicsText{0, 0, 0, -1});
}

void GraphicsScreen::clear() {
  painter_.clear();
  std::fill(written_.begin(), written_.end(), GraphicsText{0, 0, 0, -1});
}

void GraphicsScreen::setCgaColors(int background, int paletteNumber) {
  palette_ = cgaPalette(background, paletteNumber);
  ++paletteGeneration_;
}

void GraphicsScreen::setPaletteEntry(int entry, int32_t value) {
  if (entry < 0 || entry > 15) return;
  palette_[static_cast<size_t>(entry)] =
      mode_ == VideoMode::Vga640x480 ? vgaValueRgb(value) : egaColorRgb(value);
  ++paletteGeneration_;
}

void GraphicsScreen::locate(int row, int col) {
  row_ = std::clamp(row, 1, geometry_.rows);
  col_ = std::clamp(col, 1, geometry_.cols);
}

void GraphicsScreen::drawChar(int row, int col, uint8_t ch, int colour) {
  if (row < 1 || col < 1 || row > geometry_.rows || col > geometry_.cols) return;
  const int h = geometry_.cellHeight;
  const ConsoleFont& font = vgaFont(h);
  const uint8_t* glyph = font.glyph(ch);
  const int x0 = (col - 1) * 8, y0 = (row - 1) * h;
  for (int y = 0; y < h && y < font.height(); ++y) {
    if (y0 + y >= frame_.height()) break;
    uint8_t* p = frame_.row(y0 + y) + x0;
    for (int x = 0; x < 8 && x0 + x < frame_.width(); ++x)
      p[x] = (glyph[y] & (0x80 >> x)) ? static_cast<uint8_t>(colour) : 0;
  }
  frame_.touch();
  const size_t i = static_cast<size_t>(row - 1) * static_cast<size_t>(geometry_.cols) +
                   static_cast<size_t>(col - 1);
  if (i < written_.size()) written_[i] = {row, col, ch, colour};
}

std::vector<GraphicsText> GraphicsScreen::textCells() const {
  // How each written cell stands: gone, still exact, or crossed by a little drawing (a line,
  // a mark) with most of the cell and its glyph's ink still as written.
  enum class State : uint8_t { Gone, Exact, Legible, LegibleBlank };
  const int h = geometry_.cellHeight;
  const ConsoleFont& font = vgaFont(h);
  std::vector<State> state(written_.size(), State::Gone);
  std::vector<bool> inked(written_.size(), false);
  for (size_t i = 0; i < written_.size(); ++i) {
    const GraphicsText& t = written_[i];
    if (t.colour < 0) continue;
    const int x0 = (t.col - 1) * 8, y0 = (t.row - 1) * h;
    if (x0 + 8 > frame_.width() || y0 + h > frame_.height() || font.height() < h) continue;
    const uint8_t* glyph = font.glyph(t.ch);
    int ink = 0, inkKept = 0, changed = 0;
    for (int y = 0; y < h; ++y) {
      const uint8_t* p = frame_.row(y0 + y) + x0;
      for (int x = 0; x < 8; ++x) {
        const bool isInk = (glyph[y] & (0x80 >> x)) != 0;
        const bool kept = p[x] == (isInk ? t.colour : 0);
        ink += isInk;
        inkKept += isInk && kept;
        changed += !kept;
      }
    }
    inked[i] = ink > 0;
    if (changed == 0)
      state[i] = State::Exact;
    else if (changed * 4 <= 8 * h && inkKept * 2 >= ink)
      state[i] = ink > 0 ? State::Legible : State::LegibleBlank;
  }
  // A crossed blank stays only inside a word or between words still shown on its row, so a
  // crossed label reads whole while a lone blank gives the drawing back.
  const size_t cols = static_cast<size_t>(geometry_.cols);
  auto shownGlyph = [&](size_t k) {
    return state[k] == State::Exact || state[k] == State::Legible;
  };
  for (size_t i = 0; i < state.size(); ++i) {
    if (state[i] != State::LegibleBlank) continue;
    auto glyphTowards = [&](int step) {
      for (size_t k = i;;) {
        if (step < 0 ? k % cols == 0 : (k + 1) % cols == 0) return false;
        k = step < 0 ? k - 1 : k + 1;
        if (state[k] == State::Gone) return false;
        if (inked[k] && shownGlyph(k)) return true;
      }
    };
    if (!glyphTowards(-1) || !glyphTowards(1)) state[i] = State::Gone;
  }
  std::vector<GraphicsText> out;
  for (size_t i = 0; i < state.size(); ++i)
    if (state[i] != State::Gone) out.push_back(written_[i]);
  return out;
}

void GraphicsScreen::newLine() {
  col_ = 1;
  if (row_ < geometry_.rows) {
    ++row_;
    return;
  }
  // The whole screen moves up one text row.
  const int h = geometry_.cellHeight, w = frame_.width();
  for (int y = 0; y + h < frame_.height(); ++y)
    std::memcpy(frame_.row(y), frame_.row(y + h), static_cast<size_t>(w));
  for (int y = std::max(frame_.height() - h, 0); y < frame_.height(); ++y)
    std::memset(frame_.row(y), 0, static_cast<size_t>(w));
  frame_.touch();
  const size_t cols = static_cast<size_t>(geometry_.cols);
  if (written_.size() >= cols) {
    std::move(written_.begin() + static_cast<long>(cols), written_.end(), written_.begin());
    std::fill(written_.end() - static_cast<long>(cols), written_.end(), GraphicsText{0, 0, 0, -1});
    for (GraphicsText& t : written_)
      if (t.colour >= 0) --t.row;
  }
}

void GraphicsScreen::print(std::string_view text) {
  if (mode_ == VideoMode::Text80x25) return;
  for (char c : text) {
    if (col_ > geometry_.cols) newLine();
    drawChar(row_, col_, static_cast<uint8_t>(c), textColor_);
    ++col_;
  }
}

}  // namespace kirvo
