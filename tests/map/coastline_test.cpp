#include "map/coastline.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(t.Y[1], 233);
  EXPECT_NEAR(t.X[1], 371, 3);
  EXPECT_EQ(t.Y[472], -86);
  EXPECT_NEAR(t.X[472], 263, 2);
  // The Pacific shore: from the equator in Ecuador to 115 W in Baja California.
  EXPECT_EQ(lines[1].first, 474);
  EXPECT_EQ(lines[1].last, 724);
  EXPECT_EQ(t.Y[474], 233);
  EXPECT_NEAR(t.X[474], 178, 3);
  EXPECT_EQ(t.X[724], -61);
  EXPECT_NEAR(t.Y[724], 56, 2);
  // The last line is the Haiti - Dominican Republic border.
  EXPECT_EQ(lines.back().first, 1476);
  EXPECT_EQ(t.at(1476), (MapPoint{231, 128}));
  EXPECT_EQ(t.at(1477), (MapPoint{229, 140}));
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
