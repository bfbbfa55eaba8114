#include "shell/title.h"

#include <array>

namespace kirvo {

namespace {

// The logo, in a plane of 320 x 200 units unless said otherwise. The letters are slanted block
// letters, each with its face and, four units down and to the right, its visible sides; one
// list draws them all from the bottom-left corner of the K and ends at the K's top-left corner.
constexpr PenMove kLetters[] = {
    {0, 0},           {23, -46},       {5.5, 0},         {-2.875, 11.75},  {0, 0},
    {31.25, -11.75},  {9.625, 0},      {-29.75, 23},     {18.25, 27},      {-16, 0},
    {-3.125, -4.375}, {0, 0},          {-10.5, -14.375}, {-5.875, 4.75},   {-3.5, 14},
    {-12, 0},         {1.125, -4.5},   {0, 0},           {19.375, -49.5},  {4, 4},
    {0, 0},           {34, -4},        {4, 4},           {0, 0},           {-33.75, 19},
    {4, 4},           {0, 0},          {14.25, 23},      {4, 4},           {0, 0},
    {-20, -4},        {4, 4},          {0, 0},           {-23.5, -18},     {4, 4},
    {0, 0},           {-7.5, 10},      {4, 4},           {0, 0},           {-16, -4},
    {4, 4},           {0, 0},          {59, 0},          {1.125, -4.5},    {0, 0},
    {19.875, -45.5},  {5.5, 0},        {-12.5, 50},      {-14, 0},         {0, 0},
    {-4, -4},         {4, 4},          {0, 0},           {22.5, -54},      {4, 4},
    {0, 0},           {-16.5, 46},     {4, 4},           {0, 0},           {-18, -4},
    {12.5, -50},      {14, 0},         {-12.5, 50},      {-14, 0},         {0, 0},
    {27, 4},          {1.125, -4.5},   {0, 0},           {46.75, -45.5},   {0.625, 0},
    {8.75, 9},        {-2.5, 10},      {-11, 8},         {6.25, 23},       {-14, 0},
    {-1.25, -4.5},    {0, 0},          {-6.875, -16.5},  {-10.625, 0},     {-5.25, 21},
    {-12, 0},         {0, 0},          {22.25, -41},     {18.5, 0},        {0, 0},
    {-20.125, 6.5},   {1.625, -6.5},   {0, 0},           {-26.25, 37},     {4, 4},
    {0, 0},           {44.5, -54},     {4, 4},           {0, 0},           {4.75, 5},
    {4, 4},           {0, 0},          {-6.5, 6},        {4, 4},           {0, 0},
    {-15, 4},         {4, 4},          {0, 0},           {2.25, 19},       {4, 4},
    {0, 0},           {-18, -4},       {4, 4},           {0, 0},           {-22.75, -25},
    {4, 4},           {0, 0},          {-9.25, 17},      {4, 4},           {0, 0},
    {6.25, -45},      {4, 4},          {0, 0},           {15, -4},         {3.5, 3.5},
    {0, 0},           {-22.5, -3.5},   {19, 0},          {3.25, 3},        {-1, 4},
    {-4.75, 3},       {-19, 0},        {2.5, -10},       {0, 0},           {-22.25, 41},
    {12.5, -50},      {36, 0},         {8.75, 9},        {-2.5, 10},       {-11, 8},
    {6.25, 23},       {-14, 0},        {-5.75, -21},     {-13, 0},         {-5.25, 21},
    {-12, 0},         {0, 0},          {82, 4},          {-0.625, -4.5},   {0, 0},
    {4, -45.5},       {4.125, 0},      {2.375, 26.25},   {0, 0},           {28.625, -26.25},
    {7, 0},           {-31.5, 50},     {-14, 0},         {0, 0},           {-4, -4},
    {4, 4},           {0, 0},          {3.5, -54},       {4, 4},           {0, 0},
    {34, -4},         {4, 4},          {0, 0},           {-35.5, 46},      {4, 4},
    {0, 0},           {-18, -4},       {-6.5, -50},      {14, 0},          {3.25, 35},
    {20.75, -35},     {14, 0},         {-31.5, 50},      {-14, 0},         {0, 0},
    {97, -46},        {1.5, 0},        {7.5, 10},        {-7.5, 30},       {-12.5, 10},
    {-30, 0},         {-3.25, -4.375}, {0, 0},           {13.75, -29.625}, {5, -4},
    {17.5, 0},        {0, 0},          {-27, 22},        {4.5, -18},       {0, 0},
    {28, -20},        {4, 4},          {0, 0},           {3.5, 6},         {4, 4},
    {0, 0},           {-11.5, 26},     {4, 4},           {0, 0},           {-16.5, 6},
    {4, 4},           {0, 0},          {-34, -4},        {4, 4},           {0, 0},
    {6.5, -38},       {4, 4},          {0, 0},           {1, -8},          {4, 4},
    {0, 0},           {-13.5, 18},     {4, 4},           {0, 0},           {0.5, -22},
    {5, -4},          {18, 0},         {3, 4},           {-4.5, 18},       {-5, 4},
    {-18, 0},         {-3, -4},        {4.5, -18},       {0, 0},           {-18, 24},
    {7.5, -30},       {12.5, -10},     {30, 0},          {7.5, 10},        {-7.5, 30},
    {-12.5, 10},      {-30, 0},        {-7.5, -10},      {0, 0},           {-192, -40},
    {12, 0},          {-5, 20},        {26, -20},        {17, 0},          {-29.75, 23},
    {18.25, 27},      {-16, 0},        {-13.25, -19},    {-6.25, 5},       {-3.5, 14},
    {-12, 0},         {12.5, -50},
};

// A wind shape: a streak that tapers to its tail and curls at its head. The first move carries
// the pen from where the list before ended to the tail.
constexpr PenMove kWind[] = {
    {200.5, -12}, {9, -3},    {11, -2},  {11, -0.5}, {9, 1},    {6, 2.5},  {2, 3},      {-2, 2.5},
    {-4, 0.5},    {-3, -1.5}, {1, -1.5}, {-4, -0.5}, {-8, 0.5}, {-9, 0.5}, {-10, -0.5}, {-9, -1},
};

// A storm track (544 x 340 plane): an arch of dots (small squares) ending in a small mark. It ends
// at a corner of the mark.
constexpr PenMove kArc[] = {
    {0, 0},       {6.25, -16.75},  {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, -13.125}, {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, -9.625},  {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, -6},      {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, -2.375},  {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, 1.125},   {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, 4.75},    {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, 8.25},    {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {6.25, 12},      {2, 0},         {0, 2},      {-2, 0},       {0, -2},
    {0, 0},       {13.625, 18.5},  {-3.25, -3.25}, {-4.625, 0}, {-3.25, 3.25}, {0, 4.625},
    {3.25, 3.25}, {4.625, 0},      {3.25, -3.25},  {0, -4.625},
};

struct Seed {
  double x, y;
};
constexpr Seed kFaceSeeds[] = {
    {26.5, 96.5}, {87.5, 82}, {130.5, 96}, {179, 112}, {263.5, 78},
};
constexpr Seed kSideSeeds[] = {
    {36, 82},         {61.625, 83.5}, {57, 122},       {32.625, 105.5},  {27.75, 115},
    {20, 122},        {93.25, 97},    {80, 122},       {152, 86},        {145.25, 95},
    {142.875, 110.5}, {139, 122},     {119.75, 101},   {110.625, 111.5}, {102, 122},
    {127.75, 81},     {117, 86},      {183.125, 89.5}, {203.75, 97},     {181, 122},
    {272.25, 97},     {262.25, 117},  {241, 122},      {239, 86},        {250.5, 84},
    {234.25, 97},
};
constexpr Seed kMarkSeeds[] = {
    {90.75, 52.375},
    {155.5, 52.375},
};
constexpr Seed kWindSeeds[] = {
    {247, 56},
    {224.875, 42.75},
    {214.625, 28.625},
};

constexpr double kPlaneWidth = 320, kPlaneHeight = 200;

void setPlane(Painter& p, double scale) {
  p.setWindow(0, 0, kPlaneWidth * scale, kPlaneHeight * scale);
}

// The palette entries (red, green, blue on the 0-63 scale) as a VGA value.
constexpr int32_t vga(int r, int g, int b) {
  return 65536 * b + 256 * g + r;
}

void setColours(Program& p) {
  GraphicsScreen& g = p.machine.graphics();
  const Settings& s = p.settings;
  bool colour = s.monitorType == "COLOR";
  if (s.adapterType == "VGA") {
    g.setTextColor(15);
    const std::array<int32_t, 4> c = {vga(0, 18, 27), vga(0, 63, 0), vga(55, 0, 0), vga(63, 32, 0)};
    const std::array<int32_t, 4> m = {vga(0, 0, 0), vga(38, 38, 38), vga(63, 63, 63), vga(0, 0, 0)};
    for (int i = 0; i < 4; ++i) g.setPaletteEntry(i, (colour ? c : m)[static_cast<size_t>(i)]);
  } else if (s.adapterType == "EGA") {
    g.setTextColor(15);
    const std::array<int32_t, 4> c = {8, 18, 36, 38};
    const std::array<int32_t, 4> m = {0, 7, 63, 0};
    for (int i = 0; i < 4; ++i) g.setPaletteEntry(i, (colour ? c : m)[static_cast<size_t>(i)]);
  } else if (colour) {
    g.setCgaColors(1, 0);
  } else {
    g.setCgaColors(0, 1);
  }
}

void drawLogo(Painter& p) {
  const std::span<const PenMove> wind(kWind);
  auto drawWind = [&](LogicalPoint start) { drawPenMoves(p, start, wind.subspan(1), 1); };
  auto fromPen = [&] { return LogicalPoint{p.pen().x + wind[0].dx, p.pen().y + wind[0].dy}; };

  setPlane(p, 1);
  drawPenMoves(p, {12, 120}, kLetters, 2);
  drawWind(fromPen());

  setPlane(p, 1.7);
  drawPenMoves(p, {90, 90}, kArc, 2);
  drawWind(fromPen());
  drawPenMoves(p, {200, 90}, kArc, 2);

  setPlane(p, 1.5);
  drawWind({300, 45});

  setPlane(p, 1);
  p.pset(90 / 1.7, 90 / 1.7, 2);  // where the first track begins
  for (const Seed& s : kFaceSeeds) p.paint(s.x, s.y, 3, 2);
  for (const Seed& s : kSideSeeds) p.paint(s.x, s.y, 2, 2);
  for (const Seed& s : kMarkSeeds) p.paint(s.x, s.y, 2, 2);
  for (const Seed& s : kWindSeeds) p.paint(s.x, s.y, 1, 1);
}

}  // namespace

void drawPenMoves(Painter& painter, LogicalPoint start, std::span<const PenMove> moves,
                  int colour) {
  painter.moveTo(start.x, start.y);
  bool lifted = false;
  for (const PenMove& m : moves) {
    if (lifted) {
      painter.moveBy(m.dx, m.dy);
      painter.pset(painter.pen().x, painter.pen().y, colour);
      lifted = false;
    } else if (m.dx == 0 && m.dy == 0) {
      lifted = true;
    } else {
      painter.lineBy(m.dx, m.dy, colour);
    }
  }
}

void showTitleScreen(Program& p, int16_t startupOptionS) {
  setColours(p);
  GraphicsScreen& g = p.machine.graphics();
  if (startupOptionS == 0) drawLogo(g.painter());

  // The lines move with the mode's text grid: 5 rows lower on the 30 rows of the VGA mode, 20
  // columns left on the 40 columns of the 320 x 200 mode.
  int s = startupOptionS == 1 ? 5 : 0;
  int v = g.geometry().rows == 30 ? 5 : 0;
  int c = g.geometry().cols == 40 ? 20 : 0;
  if (startupOptionS == 1) {
    g.locate(16 + v - s, 38 - c);
    g.print("KIRVO");
  }
  g.locate(18 + v - s, 30 - c);
  g.print(kVersionLine);
}

}  // namespace kirvo
