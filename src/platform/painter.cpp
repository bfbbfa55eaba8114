#include "platform/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kirvo {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Pixel coordinates farther out than this are clipped before they are rounded, so a line from a
// far-away point still has the right direction and costs no more than one across the screen.
constexpr double kFar = 16384;

long toPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<long>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// Liang-Barsky: clips the segment to the rectangle; false when nothing of it is left.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, x1 - lo_x) || !edge(dx, hi_x - x1) || !edge(-dy, y1 - lo_y) ||
      !edge(dy, hi_y - y1))
    return false;
  double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

double normalAngle(double a) {
  a = std::fabs(a);
  return a > kTwoPi ? std::fmod(a, kTwoPi) : a;
}

}  // namespace

void Painter::setWindow(double left, double top, double right, double bottom) {
  if (left == right || top == bottom) return;
  window_ = LogicalBox{left, top, right, bottom};
}

double Painter::pixelX(double x) const {
  if (!window_) return x;
  return (x - window_->x1) * (frame_.width() - 1) / (window_->x2 - window_->x1);
}

double Painter::pixelY(double y) const {
  if (!window_) return y;
  return (y - window_->y1) * (frame_.height() - 1) / (window_->y2 - window_->y1);
}

double Painter::xScale() const {
  return window_ ? (frame_.width() - 1) / (window_->x2 - window_->x1) : 1.0;
}

void Painter::pset(double x, double y, int colour) {
  plot(toPixel(pixelX(x)), toPixel(pixelY(y)), static_cast<uint8_t>(colour));
  frame_.touch();
  pen_ = {x, y};
}

int Painter::point(double x, double y) const {
  long px = toPixel(pixelX(x)), py = toPixel(pixelY(y));
  if (px < 0 || py < 0 || px >= frame_.width() || py >= frame_.height()) return -1;
  return frame_.at(static_cast<int>(px), static_cast<int>(py));
}

bool Painter::styleBit() {
  bool on = (style_ >> styleBit_) & 1;
  styleBit_ = styleBit_ == 0 ? 15 : styleBit_ - 1;
  return on;
}

void Painter::drawLine(double px1, double py1, double px2, double py2, uint8_t colour,
                       uint16_t style) {
  if (style != style_) {
    style_ = style;
    styleBit_ = 15;
  }
  if (std::max({std::fabs(px1), std::fabs(py1), std::fabs(px2), std::fabs(py2)}) > kFar) {
    if (!clipSegment(px1, py1, px2, py2, -2, -2, frame_.width() + 1, frame_.height() + 1)) return;
  }
  long x = toPixel(px1), y = toPixel(py1), x2 = toPixel(px2), y2 = toPixel(py2);
  long dx = std::labs(x2 - x), dy = -std::labs(y2 - y);
  long sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    if (styleBit()) plot(x, y, colour);
    if (x == x2 && y == y2) break;
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Painter::line(double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  drawLine(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2), static_cast<uint8_t>(colour), style);
  frame_.touch();
  pen_ = {x2, y2};
}

void Painter::lineTo(double x, double y, int colour, uint16_t style) {
  line(pen_.x, pen_.y, x, y, colour, style);
}

void Painter::lineBy(double dx, double dy, int colour, uint16_t style) {
  line(pen_.x, pen_.y, pen_.x + dx, pen_.y + dy, colour, style);
}

void Painter::box(double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  double l = pixelX(x1), t = pixelY(y1), r = pixelX(x2), b = pixelY(y2);
  auto c = static_cast<uint8_t>(colour);
  drawLine(l, t, r, t, c, style);
  drawLine(r, t, r, b, c, style);
  drawLine(r, b, l, b, c, style);
  drawLine(l, b, l, t, c, style);
  frame_.touch();
  pen_ = {x2, y2};
}

std::optional<PixelBounds> Painter::boxPixels(double x1, double y1, double x2, double y2) const {
  long l = toPixel(pixelX(x1)), t = toPixel(pixelY(y1));
  long r = toPixel(pixelX(x2)), b = toPixel(pixelY(y2));
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  l = std::max(l, 0L);
  t = std::max(t, 0L);
  r = std::min(r, static_cast<long>(frame_.width()) - 1);
  b = std::min(b, static_cast<long>(frame_.height()) - 1);
  if (l > r || t > b) return std::nullopt;
  return PixelBounds{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                     static_cast<int>(b)};
}

void Painter::fillBox(double x1, double y1, double x2, double y2, int colour) {
  if (auto box = boxPixels(x1, y1, x2, y2))
    for (int y = box->top; y <= box->bottom; ++y)
      std::fill(frame_.row(y) + box->left, frame_.row(y) + box->right + 1,
                static_cast<uint8_t>(colour));
  frame_.touch();
  pen_ = {x2, y2};
}

void Painter::circle(double x, double y, double radius, int colour, std::optional<double> aspect) {
  ellipse(x, y, radius, static_cast<uint8_t>(colour), aspect, std::nullopt, std::nullopt);
}

void Painter::arc(double x, double y, double radius, int colour, double start, double end,
                  std::optional<double> aspect) {
  ellipse(x, y, radius, static_cast<uint8_t>(colour), aspect, start, end);
}

void Painter::ellipse(double x, double y, double radius, uint8_t colour,
                      std::optional<double> aspect, std::optional<double> start,
                      std::optional<double> end) {
  double a = std::fabs(aspect.value_or(4.0 / 3.0 * frame_.height() / std::max(frame_.width(), 1)));
  double r = std::fabs(radius * xScale());
  double rxf = r, ryf = r * a;
  if (a > 1) {
    rxf = r / a;
    ryf = r;
  }
  long cx = toPixel(pixelX(x)), cy = toPixel(pixelY(y));
  long rx = toPixel(std::min(rxf, kFar)), ry = toPixel(std::min(ryf, kFar));
  pen_ = {x, y};
  frame_.touch();

  bool isArc = start.has_value();
  double s = isArc ? normalAngle(*start) : 0, e = isArc ? normalAngle(*end) : kTwoPi;
  auto endPixel = [&](double t) {
    return std::pair{cx + toPixel(rx * std::cos(t)), cy - toPixel(ry * std::sin(t))};
  };
  auto inArc = [&](long dx, long dyUp) {
    if (!isArc) return true;
    double t = std::atan2(ry ? static_cast<double>(dyUp) / ry : 0.0,
                          rx ? static_cast<double>(dx) / rx : 0.0);
    if (t < 0) t += kTwoPi;
    return s <= e ? (t >= s && t <= e) : (t >= s || t <= e);
  };
  auto plot4 = [&](long dx, long dyUp) {
    for (long sx : {1L, -1L})
      for (long sy : {1L, -1L}) {
        if ((sx < 0 && dx == 0) || (sy < 0 && dyUp == 0)) continue;
        if (inArc(sx * dx, sy * dyUp)) plot(cx + sx * dx, cy - sy * dyUp, colour);
      }
  };
  // The outline is the union of the nearest pixels column by column and row by row, which
  // keeps it 8-connected, so a 4-connected fill never leaks through it.
  if (rx == 0 || ry == 0) {
    for (long i = 0; i <= rx; ++i) plot4(i, 0);
    for (long i = 0; i <= ry; ++i) plot4(0, i);
  } else {
    for (long i = 0; i <= rx; ++i) {
      double f = static_cast<double>(i) / rx;
      plot4(i, toPixel(ry * std::sqrt(std::max(0.0, 1 - f * f))));
    }
    for (long i = 0; i <= ry; ++i) {
      double f = static_cast<double>(i) / ry;
      plot4(toPixel(rx * std::sqrt(std::max(0.0, 1 - f * f))), i);
    }
  }
  if (!isArc) return;
  auto [sx, sy] = endPixel(s);
  auto [ex, ey] = endPixel(e);
  plot(sx, sy, colour);
  plot(ex, ey, colour);
  if (*start < 0) drawLine(cx, cy, sx, sy, colour, kSolidLine);
  if (*end < 0) drawLine(cx, cy, ex, ey, colour, kSolidLine);
}

namespace {

// Span fill with an explicit stack. With `Masked` the filled pixels are told apart by a mask
// (the fill colour is not the border colour); the mask is cleared again span by span, so a
// small fill costs little on a big screen.
template <bool Masked>
void spanFill(Framebuffer& frame, std::vector<uint8_t>& visited, int sx, int sy, uint8_t fill,
              uint8_t border, PixelBounds bounds) {
  const int w = frame.width();
  auto mask = [&](int y) {
    return visited.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
  };
  auto open = [&](const uint8_t* row, const uint8_t* m, int x) {
    if constexpr (Masked) return row[x] != border && !m[x];
    return row[x] != border;
  };
  struct Span {
    int y, l, r;
  };
  std::vector<Span> filled;
  std::vector<std::pair<int, int>> todo{{sx, sy}};
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    uint8_t* row = frame.row(py);
    uint8_t* m = Masked ? mask(py) : nullptr;
    if (!open(row, m, px)) continue;
    int l = px, r = px;
    while (l > bounds.left && open(row, m, l - 1)) --l;
    while (r < bounds.right && open(row, m, r + 1)) ++r;
    std::fill(row + l, row + r + 1, fill);
    if constexpr (Masked) {
      std::fill(m + l, m + r + 1, uint8_t{1});
      filled.push_back({py, l, r});
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < bounds.top || ny > bounds.bottom) continue;
      const uint8_t* nrow = frame.row(ny);
      const uint8_t* nm = Masked ? mask(ny) : nullptr;
      bool run = false;
      for (int i = l; i <= r; ++i) {
        bool o = open(nrow, nm, i);
        if (o && !run) todo.emplace_back(i, ny);
        run = o;
      }
    }
  }
  if constexpr (Masked)
    for (const Span& s : filled) std::fill(mask(s.y) + s.l, mask(s.y) + s.r + 1, uint8_t{0});
}

}  // namespace

void Painter::paint(double x, double y, int fill, int border) {
  fillWithin(x, y, fill, border, {0, 0, frame_.width() - 1, frame_.height() - 1});
}

void Painter::paintWithin(double x, double y, int fill, int border, const LogicalBox& within) {
  auto box = boxPixels(within.x1, within.y1, within.x2, within.y2);
  if (!box) {
    pen_ = {x, y};
    return;
  }
  fillWithin(x, y, fill, border, *box);
}

void Painter::fillWithin(double x, double y, int fill, int border, const PixelBounds& bounds) {
  pen_ = {x, y};
  long sx = toPixel(pixelX(x)), sy = toPixel(pixelY(y));
  const int w = frame_.width(), h = frame_.height();
  if (sx < bounds.left || sy < bounds.top || sx > bounds.right || sy > bounds.bottom) return;
  const auto f = static_cast<uint8_t>(fill), b = static_cast<uint8_t>(border);
  if (frame_.at(static_cast<int>(sx), static_cast<int>(sy)) == b) return;
  frame_.touch();
  if (f == b) {
    spanFill<false>(frame_, visited_, static_cast<int>(sx), static_cast<int>(sy), f, b, bounds);
    return;
  }
  size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (visited_.size() != size) visited_.assign(size, 0);
  spanFill<true>(frame_, visited_, static_cast<int>(sx), static_cast<int>(sy), f, b, bounds);
}

PixelBlock Painter::get(double x1, double y1, double x2, double y2) const {
  long l = toPixel(pixelX(x1)), t = toPixel(pixelY(y1));
  long r = toPixel(pixelX(x2)), b = toPixel(pixelY(y2));
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  r = std::min(r, l + static_cast<long>(frame_.width()));
  b = std::min(b, t + static_cast<long>(frame_.height()));
  PixelBlock block;
  block.width = static_cast<int>(r - l + 1);
  block.height = static_cast<int>(b - t + 1);
  block.pixels.reserve(static_cast<size_t>(block.width) * static_cast<size_t>(block.height));
  for (long y = t; y <= b; ++y)
    for (long x = l; x <= r; ++x)
      block.pixels.push_back(frame_.contains(static_cast<int>(x), static_cast<int>(y))
                                 ? frame_.at(static_cast<int>(x), static_cast<int>(y))
                                 : 0);
  return block;
}

void Painter::put(double x, double y, const PixelBlock& block, PutMode mode) {
  if (block.width <= 0 || block.height <= 0 ||
      block.pixels.size() < static_cast<size_t>(block.width) * static_cast<size_t>(block.height))
    return;
  long l = toPixel(pixelX(x)), t = toPixel(pixelY(y));
  size_t i = 0;
  for (long py = t; py < t + block.height; ++py)
    for (long px = l; px < l + block.width; ++px, ++i) {
      if (!frame_.contains(static_cast<int>(px), static_cast<int>(py))) continue;
      uint8_t v = block.pixels[i];
      if (mode == PutMode::Xor) v ^= frame_.at(static_cast<int>(px), static_cast<int>(py));
      frame_.set(static_cast<int>(px), static_cast<int>(py), v);
    }
  frame_.touch();
}

void Painter::clear() {
  frame_.fill(0);
  pen_ = window_ ? LogicalPoint{(window_->x1 + window_->x2) / 2, (window_->y1 + window_->y2) / 2}
                 : LogicalPoint{frame_.width() / 2.0, frame_.height() / 2.0};
}

}  // namespace kirvo
