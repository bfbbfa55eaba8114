// How fast the painter is against the bare cost of writing the same pixels with memset, at
// 640 x 480: full-screen flood fills, styled lines, and the circles, arcs and fills of the
// hurricane symbol. Prints the ratios; it checks nothing.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/painter.h"

namespace {

using kirvo::Framebuffer;
using kirvo::Painter;
using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work, int repeats) {
  auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// The time to write `pixels` pixels with memset, in chunks of `chunk`.
double memsetSeconds(Framebuffer& f, long pixels, int chunk, int repeats) {
  uint8_t* base = f.row(0);
  const size_t size = f.pixels().size();
  return secondsOf(
      [&] {
        long left = pixels;
        size_t at = 0;
        while (left > 0) {
          size_t n = static_cast<size_t>(std::min<long>(left, chunk));
          if (at + n > size) at = 0;
          std::memset(base + at, static_cast<int>(left & 15), n);
          at += n;
          left -= static_cast<long>(n);
        }
      },
      repeats);
}

long changedPixels(const Framebuffer& a, const Framebuffer& b) {
  long n = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

void report(const char* what, double seconds, double memsetTime, long pixels) {
  std::printf("%-34s %10.3f ms  %9ld px  memset %8.3f ms  ratio %7.1f\n", what, seconds * 1e3,
              pixels, memsetTime * 1e3, seconds / memsetTime);
}

}  // namespace

int main() {
  Framebuffer f(640, 480);
  Painter p(f);
  p.setWindow(-61, -86, 455, 233);

  // Full-screen flood fills: an empty screen, alternately filled with the border colour and with
  // another (which needs the mask of visited pixels).
  {
    double same = secondsOf(
        [&] {
          f.fill(0);
          p.paint(100, 100, 3, 3);
        },
        50);
    double masked = secondsOf(
        [&] {
          f.fill(0);
          p.paint(100, 100, 7, 3);
        },
        50);
    double fillOnly = secondsOf([&] { f.fill(0); }, 50);
    double ms = memsetSeconds(f, 640 * 480, 640, 50);
    report("flood fill, fill = border", same - fillOnly, ms, 640 * 480);
    report("flood fill, fill != border", masked - fillOnly, ms, 640 * 480);
  }

  // 10,000 styled lines at random across the map.
  {
    std::mt19937 rng(1990);
    std::uniform_real_distribution<double> x(-61, 455), y(-86, 233);
    std::vector<double> ends;
    for (int i = 0; i < 40000; ++i) ends.push_back(i % 2 ? y(rng) : x(rng));
    f.fill(0);
    Framebuffer blank = f;
    double t = secondsOf(
        [&] {
          for (size_t i = 0; i < ends.size(); i += 4)
            p.line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], 12, 0x1111);
        },
        5);
    // Every line pixel is visited, drawn or skipped by the style: count them as written.
    Framebuffer solid(640, 480);
    Painter q(solid);
    q.setWindow(-61, -86, 455, 233);
    long visited = 0;
    for (size_t i = 0; i < ends.size(); i += 4) {
      solid.fill(0);
      q.line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], 1);
      visited += changedPixels(solid, blank);
    }
    report("10,000 lines, style 1111", t, memsetSeconds(f, visited, 640, 5), visited);
  }

  // The hurricane symbol: a circle, four arcs, six fills and the eye, at 200 places.
  {
    f.fill(0);
    Framebuffer blank = f;
    auto symbols = [&] {
      for (int i = 0; i < 200; ++i) {
        double cx = -40 + (i % 20) * 24, cy = -70 + (i / 20) * 30;
        p.circle(cx, cy, 4.6, 15, 1.0);
        p.arc(cx + 5, cy - 4, 6, 15, 1.3, 3.22, 1.0);
        p.arc(cx + 8, cy - 4, 6, 15, 1.7, 3.28, 1.0);
        p.arc(cx - 5, cy + 4, 6, 15, 4.35, 0.1, 1.0);
        p.arc(cx - 8, cy + 4, 6, 15, 4.8, 0.1, 1.0);
        for (auto [dx, dy] : {std::pair{0, -3}, {0, 3}, {1, -7}, {-1, 7}, {1, -6}, {-1, 6}})
          p.paint(cx + dx, cy + dy, 2, 15);
        p.circle(cx, cy, 0.5, 3, 1.0);
        p.paint(cx, cy, 3, 3);
      }
    };
    double t = secondsOf(
        [&] {
          f.fill(0);
          symbols();
        },
        5);
    double fillOnly = secondsOf([&] { f.fill(0); }, 5);
    f.fill(0);
    symbols();
    long written = changedPixels(f, blank);
    report("200 hurricane symbols", t - fillOnly, memsetSeconds(f, written, 640, 5), written);
  }
  return 0;
}
