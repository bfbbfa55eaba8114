// The painter at 640 x 480 against the bare cost of writing the same pixels with memset:
// full-screen flood fills, 10,000 styled lines, and the circles, arcs and fills of 200 hurricane
// symbols. Each workload reports "x_memset", its time over that of memset on as many pixels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/painter.h"

namespace kirvo {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds to write `pixels` pixels with memset, a screen row at a time.
double memsetSeconds(long pixels) {
  Framebuffer f(640, 480);
  const size_t size = f.pixels().size();
  int repeats = 0;
  auto start = Clock::now();
  do {
    long left = pixels;
    size_t at = 0;
    while (left > 0) {
      size_t n = static_cast<size_t>(std::min<long>(left, 640));
      if (at + n > size) at = 0;
      std::memset(f.row(0) + at, static_cast<int>(left & 15), n);
      benchmark::DoNotOptimize(f.row(0)[at]);
      at += n;
      left -= static_cast<long>(n);
    }
    ++repeats;
  } while (Clock::now() - start < std::chrono::milliseconds(20));
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

long changed(const Framebuffer& a, const Framebuffer& b) {
  long n = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
  return n;
}

// Runs the work in the benchmark loop, each time on a fresh screen, and reports the ratio to
// memset on `pixels` pixels.
template <typename Work>
void timed(benchmark::State& state, Framebuffer& f, long pixels, Work work) {
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.fill(0);
    state.ResumeTiming();
    auto start = Clock::now();
    work();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(f.row(0)[0]);
  }
  double per = seconds / static_cast<double>(state.iterations());
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["x_memset"] = per / memsetSeconds(pixels);
}

void BM_FloodFillScreen(benchmark::State& state) {
  Framebuffer f(640, 480);
  Painter p(f);
  int fill = static_cast<int>(state.range(0));  // 3: the border colour, 7: another one
  timed(state, f, 640 * 480, [&] { p.paint(100, 100, fill, 3); });
}

std::vector<double> lineEnds() {
  std::mt19937 rng(1990);
  std::uniform_real_distribution<double> x(-61, 455), y(-86, 233);
  std::vector<double> ends;
  for (int i = 0; i < 40000; ++i) ends.push_back(i % 2 ? y(rng) : x(rng));
  return ends;
}

void BM_StyledLines(benchmark::State& state) {
  Framebuffer f(640, 480);
  Painter p(f);
  p.setWindow(-61, -86, 455, 233);
  const std::vector<double> ends = lineEnds();
  auto draw = [&](Painter& q, uint16_t style) {
    for (size_t i = 0; i < ends.size(); i += 4)
      q.line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], 12, style);
  };
  // Every pixel of every line is visited, drawn or skipped: count them as written.
  Framebuffer one(640, 480), blank(640, 480);
  Painter q(one);
  q.setWindow(-61, -86, 455, 233);
  long pixels = 0;
  for (size_t i = 0; i < ends.size(); i += 4) {
    one.fill(0);
    q.line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], 1);
    pixels += changed(one, blank);
  }
  timed(state, f, pixels, [&] { draw(p, 0x1111); });
}

void symbols(Painter& p) {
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
}

void BM_HurricaneSymbols(benchmark::State& state) {
  Framebuffer f(640, 480);
  Painter p(f);
  p.setWindow(-61, -86, 455, 233);
  Framebuffer blank(640, 480);
  symbols(p);
  long pixels = changed(f, blank);
  timed(state, f, pixels, [&] { symbols(p); });
}

BENCHMARK(BM_FloodFillScreen)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HurricaneSymbols)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirvo

BENCHMARK_MAIN();
