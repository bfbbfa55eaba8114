#include "platform/terminal/imagepresenter.h"

#include <gtest/gtest.h>

#include "platform/terminal/kittyimage.h"

namespace kirvo {
namespace {

TEST(ImagePlace, FourByThreeInTheMiddleAboveTheLastLine) {
  struct {
    int cols, lines;
    PixelSize cell, limit;
    ImagePlace want;
  } cases[] = {
      {80, 25, {8, 16}, {1280, 960}, {{512, 384}, 1, 9}},
      {200, 60, {10, 20}, {1000, 960}, {{1000, 750}, 11, 51}},
      {200, 60, {10, 20}, {1280, 960}, {{1280, 960}, 6, 37}},
      {80, 50, {8, 16}, {1280, 960}, {{640, 480}, 10, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placeImage(c.cols, c.lines, c.cell, c.limit), c.want) << c.cols << "x" << c.lines;
}

TEST(ImagePlace, TheTerminalsLargestSixelImageBoundsOnlySixel) {
  EXPECT_EQ(imageLimit(Images::Sixel, {1000, 1000}), (PixelSize{1000, 960}));
  EXPECT_EQ(imageLimit(Images::Sixel, {4096, 4096}), (PixelSize{1280, 960}));
  EXPECT_EQ(imageLimit(Images::Sixel, {0, 0}), (PixelSize{1280, 960}));
  EXPECT_EQ(imageLimit(Images::Kitty, {800, 600}), (PixelSize{1280, 960}));
}

TEST(KittyPatches, ANewPatchDeletesThoseItCoversAndHasTheHighestId) {
  KittyPatches k;
  std::string text;
  EXPECT_EQ(k.add({0, 0, 8, 16}, text), 2u);
  EXPECT_EQ(text, "");
  EXPECT_EQ(k.add({0, 0, 16, 16}, text), 3u);
  EXPECT_EQ(text, kittyDelete(2));
  text.clear();
  // Overlapping without covering: both stay.
  EXPECT_EQ(k.add({8, 0, 16, 16}, text), 4u);
  EXPECT_EQ(text, "");
  EXPECT_EQ(k.size(), 2u);
  // Erased: ids go on, so a new patch still lies over what kitty may still show.
  EXPECT_EQ(k.clear(false), kittyDelete(3) + kittyDelete(4));
  EXPECT_EQ(k.size(), 0u);
  EXPECT_EQ(k.add({0, 0, 8, 16}, text), 5u);
  // A whole picture: ids start again over it.
  EXPECT_EQ(k.clear(true), kittyDelete(5));
  EXPECT_EQ(k.add({0, 0, 8, 16}, text), 2u);
}

}  // namespace
}  // namespace kirvo
