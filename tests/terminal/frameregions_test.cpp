// What a terminal image resends: the cell-aligned rectangles over what changed, and the kitty
// protocol's pieces.
#include "platform/terminal/frameregions.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/terminal/keydecoder.h"
#include "platform/terminal/kittyimage.h"

namespace kirvo {
namespace {

IndexedImage blank(int w, int h) {
  IndexedImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<size_t>(w) * h, 0);
  return img;
}

void set(IndexedImage& img, int x, int y, uint8_t c) {
  img.pixels[static_cast<size_t>(y) * img.width + x] = c;
}

TEST(ChangedRects, CellAlignedRectanglesOverTheChanges) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;
    std::vector<PixelRect> want;
  } cases[] = {
      {"nothing", {}, {}},
      {"one pixel: its cell", {{13, 25}}, {{8, 20, 8, 20}}},
      {"two far apart on a row", {{1, 1}, {150, 1}}, {{0, 0, 8, 20}, {144, 0, 8, 20}}},
      {"a short gap joins", {{1, 1}, {33, 1}}, {{0, 0, 40, 20}}},
      {"rows one under the other join", {{9, 5}, {10, 25}, {12, 45}}, {{8, 0, 8, 60}}},
      {"the edge cell is cut by the image", {{157, 97}}, {{152, 80, 6, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexedImage before = blank(158, 100), after = before;
    for (auto [x, y] : c.pixels) set(after, x, y, 3);
    EXPECT_EQ(changedRects(before, after, {8, 20}), c.want);
  }
  EXPECT_TRUE(changedRects(blank(8, 8), blank(16, 8), {8, 20}).empty()) << "sizes differ";
}

// Every changed pixel lies in a rectangle, and each rectangle starts on a cell.
TEST(ChangedRects, CoverEveryChange) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    IndexedImage before = blank(640, 480), after = before;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      const int x = static_cast<int>(random() % 600), y = static_cast<int>(random() % 440);
      for (int k = 0; k < static_cast<int>(random() % 40); ++k) set(after, x + k, y + k, 5);
    }
    std::vector<PixelRect> rects = changedRects(before, after, {8, 20});
    for (const PixelRect& r : rects) {
      EXPECT_EQ(r.x % 8, 0);
      EXPECT_EQ(r.y % 20, 0);
    }
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (before.pixels[static_cast<size_t>(y) * 640 + x] ==
            after.pixels[static_cast<size_t>(y) * 640 + x])
          continue;
        bool in = false;
        for (const PixelRect& r : rects)
          in = in || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
        ASSERT_TRUE(in) << x << "," << y;
      }
  }
}

TEST(ChangedRects, CropTakesTheRectangle) {
  IndexedImage img = blank(16, 4);
  set(img, 9, 2, 7);
  IndexedImage part = crop(img, {8, 1, 8, 3});
  ASSERT_EQ(part.width, 8);
  ASSERT_EQ(part.height, 3);
  EXPECT_EQ(part.pixels[1 * 8 + 1], 7);
}

TEST(Kitty, ChunksOfAtMost4096WithTheKeysInTheFirst) {
  IndexedImage img = blank(300, 200);
  std::mt19937 random(3);
  for (uint8_t& p : img.pixels) p = static_cast<uint8_t>(random() % 16);
  std::string s = kittyImage(img, defaultPalette(), 5);
  ASSERT_EQ(s.rfind("\x1b_Ga=T,q=2,C=1,i=5,f=24,o=z,s=300,v=200,m=1;", 0), 0u);
  size_t chunks = 0;
  for (size_t at = 0; at < s.size(); ++chunks) {
    size_t semi = s.find(';', at), end = s.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - semi - 1, 4096u);
    const bool last = end + 2 == s.size();
    EXPECT_EQ(s.substr(semi - 3, 3), last ? "m=0" : "m=1");
    at = end + 2;
  }
  EXPECT_GT(chunks, 1u);
  EXPECT_EQ(kittyDelete(5), "\x1b_Ga=d,d=I,q=2,i=5\x1b\\");
}

// The terminal's answer to the query comes in among the keys; Alt with '_' stays keys.
TEST(Kitty, ReplyIsReadAmongTheKeys) {
  KeyDecoder d;
  std::vector<Key> keys;
  double t = 0;
  for (char32_t c : U"\x1b_Gi=31;OK\x1b\\x") {
    if (!c) break;
    for (const Key& k : d.feedChar(c, t)) keys.push_back(k);
  }
  std::vector<std::string> replies = d.takeReplies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(reportsKitty(replies[0]));
  EXPECT_FALSE(reportsKitty("Gi=31;ENOTSUPPORTED:no"));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_TRUE(keys[0].isChar('x'));

  keys.clear();
  for (char32_t c : {U'\x1b', U'_', U'a'})
    for (const Key& k : d.feedChar(c, t)) keys.push_back(k);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(keys[0].isChar(27));
  EXPECT_TRUE(keys[1].isChar('_'));
  EXPECT_TRUE(keys[2].isChar('a'));
  EXPECT_TRUE(d.takeReplies().empty());
}

}  // namespace
}  // namespace kirvo
