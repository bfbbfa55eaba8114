#include "platform/terminal/pccolors.h"

namespace kirvo {

namespace {

constexpr int kDirectColors = 1 << 24;

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

std::string colorTerminalType(const std::string& term, const char* xtermVersion,
                              const char* colorTerm, const char* mltermVersion) {
  if (term == "mlterm") return mltermVersion && *mltermVersion ? "mlterm-256color" : term;
  if (term != "xterm") return term;
  std::string direct = colorTerm ? colorTerm : "";
  if ((xtermVersion && *xtermVersion) || direct == "truecolor" || direct == "24bit")
    return "xterm-256color";
  return term;
}

PcColorSource choosePcColorSource(int colors) {
  if (colors >= kDirectColors) return PcColorSource::Direct;
  if (colors >= 256) return PcColorSource::Cube256;
  return PcColorSource::Terminal;
}

Rgb xterm256Rgb(int n) {
  if (n >= 232) {
    auto v = static_cast<uint8_t>(8 + 10 * (n - 232));
    return {v, v, v};
  }
  int i = n - 16;
  auto level = [](int k) { return static_cast<uint8_t>(k == 0 ? 0 : 55 + 40 * k); };
  return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

int nearestCube256(Rgb c) {
  int best = 16;
  for (int n = 17; n < 256; ++n)
    if (distance(c, xterm256Rgb(n)) < distance(c, xterm256Rgb(best))) best = n;
  return best;
}

int pcColorNumber(int pcColor, PcColorSource source, int terminalColor) {
  Rgb c = textColorRgb(pcColor & 15);
  switch (source) {
    case PcColorSource::Terminal:
      return terminalColor;
    case PcColorSource::Cube256:
      return nearestCube256(c);
    case PcColorSource::Direct:
      // Numbers below 8 mean the terminal's own first colours there, so black is colour 0,
      // the terminal's black.
      return c.r << 16 | c.g << 8 | c.b;
  }
  return terminalColor;
}

}  // namespace kirvo
