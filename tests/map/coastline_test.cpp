#include "map/coastline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "map/projection.h"

namespace kirvo {
namespace {

struct Polyline {
  int first = 0;  // entry numbers
  int last = 0;
};

std::vector<Polyline> polylines(const CoastlineTable& t) {
  std::vector<Polyline> out;
  int start = 1;
  for (int i = 1; i <= kCoastlineEntries; ++i) {
    if (CoastlineTable::isSeparator(t.X[i], t.Y[i])) {
      out.push_back({start, i - 1});
      start = i + 1;
    }
  }
  out.push_back({start, kCoastlineEntries});
  return out;
}

TEST(Coastline, HasItsShape) {
  CoastlineTable t = builtInCoastline();
  ASSERT_TRUE(t.read);
  std::vector<Polyline> lines = polylines(t);
  ASSERT_EQ(lines.size(), 67u);
  int closed = 0;
  for (const Polyline& p : lines) {
    int n = p.last - p.first + 1;
    EXPECT_GE(n, 2) << "polyline at entry " << p.first;
    if (n > 2 && t.at(p.first) == t.at(p.last)) ++closed;
  }
  EXPECT_EQ(closed, 37);
  for (size_t k = 2; k < lines.size(); ++k) {
    int n = lines[k].last - lines[k].first + 1;
    EXPECT_LE(n, 69) << "polyline " << k + 1;
  }
  for (int i = 1; i <= kCoastlineEntries; ++i) {
    EXPECT_GE(t.X[i], -61);
    EXPECT_LE(t.X[i], 381);
    EXPECT_GE(t.Y[i], -86);
    EXPECT_LE(t.Y[i], 233);
  }
}

TEST(Coastline, MainlandShoresRunFromEdgeToEdge) {
  CoastlineTable t = builtInCoastline();
  std::vector<Polyline> lines = polylines(t);
  // The Atlantic shore: from the equator east of the Amazon's north bank to 45 N in Maine.
  EXPECT_EQ(lines[0].first, 1);
  EXPECT_EQ(lines[0].last, 472);
  EXPECT_EQ(t.at(1), (MapPoint{371, 233}));
  EXPECT_EQ(t.at(2), (MapPoint{374, 232}));
  EXPECT_EQ(t.at(3), (MapPoint{376, 231}));
  EXPECT_EQ(t.at(472), (MapPoint{263, -86}));
  // The Pacific shore: from the equator in Ecuador to 115 W in Baja California.
  EXPECT_EQ(lines[1].first, 474);
  EXPECT_EQ(lines[1].last, 724);
  EXPECT_EQ(t.at(474), (MapPoint{178, 233}));
  EXPECT_EQ(t.at(724), (MapPoint{-61, 56}));
  // The last line is the Haiti - Dominican Republic border.
  EXPECT_EQ(lines.back().first, 1476);
  EXPECT_EQ(t.at(1476), (MapPoint{231, 128}));
  EXPECT_EQ(t.at(1477), (MapPoint{229, 140}));
}

// Whether segments a-b and c-d have a point in common.
bool touch(MapPoint a, MapPoint b, MapPoint c, MapPoint d) {
  auto orient = [](MapPoint p, MapPoint q, MapPoint r) {
    long v =
        static_cast<long>(q.x - p.x) * (r.y - p.y) - static_cast<long>(q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
  };
  auto onSegment = [](MapPoint p, MapPoint q, MapPoint r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) ||
         (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

TEST(Coastline, LinesMeetOnlyWhereABorderOrAShorePieceEnds) {
  CoastlineTable t = builtInCoastline();
  std::vector<Polyline> lines = polylines(t);
  // The points where lines may meet: the ends of the open polylines.
  std::vector<MapPoint> ends;
  for (const Polyline& p : lines) {
    if (t.at(p.first) == t.at(p.last)) continue;
    ends.push_back(t.at(p.first));
    ends.push_back(t.at(p.last));
  }
  auto isEnd = [&](MapPoint p) { return std::find(ends.begin(), ends.end(), p) != ends.end(); };
  struct Segment {
    int line, entry;  // the segment from entry to entry + 1
  };
  std::vector<Segment> segments;
  for (size_t k = 0; k < lines.size(); ++k)
    for (int i = lines[k].first; i < lines[k].last; ++i)
      segments.push_back({static_cast<int>(k), i});
  int faults = 0;
  for (size_t m = 0; m < segments.size(); ++m) {
    for (size_t n = m + 1; n < segments.size(); ++n) {
      const Segment& s = segments[m];
      const Segment& u = segments[n];
      MapPoint a = t.at(s.entry), b = t.at(s.entry + 1), c = t.at(u.entry), d = t.at(u.entry + 1);
      if (!touch(a, b, c, d)) continue;
      const Polyline& line = lines[static_cast<size_t>(s.line)];
      bool consecutive = s.line == u.line && (u.entry == s.entry + 1 ||
                                              (line.first == s.entry && u.entry == line.last - 1 &&
                                               t.at(line.first) == t.at(line.last)));
      // Sharing one end point, not running on together.
      MapPoint shared{};
      int common = (a == c || a == d) + (b == c || b == d);
      if (a == c || a == d) shared = a;
      if (b == c || b == d) shared = b;
      bool meet = common == 1 && !touch(shared == a ? b : a, shared == a ? b : a, c, d) &&
                  !touch(shared == c ? d : c, shared == c ? d : c, a, b);
      if (meet && (consecutive || isEnd(shared))) continue;
      if (++faults <= 10)
        ADD_FAILURE() << "polyline " << s.line + 1 << " (" << a.x << "," << a.y << ")-(" << b.x
                      << "," << b.y << ") touches polyline " << u.line + 1 << " (" << c.x << ","
                      << c.y << ")-(" << d.x << "," << d.y << ")";
    }
  }
  EXPECT_EQ(faults, 0);
}

TEST(Coastline, PointsAreProjectedShorePoints) {
  struct Sample {
    int entry;
    float latitude, longitude;
  };
  const Sample samples[] = {
#include "map/coastlinesamples.inc"
  };
  CoastlineTable t = builtInCoastline();
  ASSERT_GT(std::size(samples), 100u);
  for (const Sample& s : samples)
    EXPECT_EQ(t.at(s.entry), projectToMap(s.latitude, s.longitude)) << "entry " << s.entry;
}

TEST(Coastline, ReaderReadsOnlyWhatIsAskedFor) {
  CoastlineTable all = builtInCoastline();
  CoastlineTable t;
  CoastlineReader reader(t);
  reader.readThrough(3);
  EXPECT_EQ(reader.entriesRead(), 3);
  EXPECT_EQ(t.at(3), all.at(3));
  EXPECT_EQ(t.at(4), (MapPoint{0, 0}));
  reader.readThrough(2);  // nothing new
  EXPECT_EQ(reader.entriesRead(), 3);
  reader.readThrough(kCoastlineEntries + 5);
  EXPECT_EQ(reader.entriesRead(), kCoastlineEntries);
  EXPECT_EQ(t.X, all.X);
  EXPECT_EQ(t.Y, all.Y);
}

}  // namespace
}  // namespace kirvo
