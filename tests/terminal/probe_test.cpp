#include "platform/terminal/probe.h"

#include <gtest/gtest.h>

#include "platform/terminal/kittyimage.h"

namespace kirvo {
namespace {

TEST(TerminalProbe, TheUsersChoiceOfImages) {
  struct {
    const char* graphics;
    const char* sixel;
    ImagesChoice want;
  } cases[] = {
      {nullptr, nullptr, {false, Images::None}},
      {"", "", {false, Images::None}},
      {"sixel", nullptr, {true, Images::Sixel}},
      {"kitty", "1", {true, Images::Kitty}},
      {"blocks", "1", {true, Images::None}},
      {"Sixel", nullptr, {true, Images::None}},  // any other value is the blocks
      {"", "1", {true, Images::Sixel}},
      {nullptr, "0", {true, Images::None}},
      {nullptr, "yes", {false, Images::None}},
      {nullptr, "10", {false, Images::None}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chosenImages(c.graphics, c.sixel), c.want)
        << (c.graphics ? c.graphics : "(unset)") << " " << (c.sixel ? c.sixel : "(unset)");
}

TEST(TerminalProbe, TheKittyQueryOnlyWhereItCannotShowAsText) {
  struct {
    const char* tmux;
    const char* sty;
    const char* term;
    bool asks;
  } cases[] = {
      {nullptr, nullptr, "xterm-256color", true},
      {nullptr, nullptr, "xterm-kitty", true},
      {nullptr, nullptr, nullptr, true},
      {"/tmp/tmux-0/default,1,0", nullptr, "xterm-256color", false},
      {"", nullptr, "xterm", false},  // set, even empty
      {nullptr, "1234.pts-0", "xterm", false},
      {nullptr, nullptr, "tmux-256color", false},
      {nullptr, nullptr, "screen.xterm-256color", false},
      {nullptr, nullptr, "linux", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(takesKittyQuery(c.tmux, c.sty, c.term), c.asks) << (c.term ? c.term : "(unset)");
}

TEST(TerminalProbe, OnlyTheQueriesTheChosenModeNeedsAndTheAttributesLast) {
  const std::string kitty = kittyQuery(), cell = "\x1b[16t", limit = kSixelLimitQuery,
                    attributes = "\x1b[c";
  struct {
    ImagesChoice choice;
    bool askKitty, cellKnown;
    std::string want;
  } cases[] = {
      {{false, Images::None}, true, false, kitty + cell + limit + attributes},
      {{false, Images::None}, false, true, limit + attributes},
      {{true, Images::Sixel}, true, false, cell + limit + attributes},
      {{true, Images::Kitty}, true, true, attributes},
      {{true, Images::Kitty}, true, false, cell + attributes},
      {{true, Images::None}, true, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(probeQueries(c.choice, c.askKitty, c.cellKnown), c.want)
        << static_cast<int>(c.choice.images) << c.choice.chosen << c.askKitty << c.cellKnown;
}

TEST(TerminalProbe, RepliesFindImagesWhenNothingWasChosen) {
  using News = TerminalProbe::News;
  {
    // kitty's answer comes before the attributes and wins over the sixel they report.
    TerminalProbe p;
    EXPECT_EQ(p.take("Gi=31;OK"), (News{false, true}));
    EXPECT_FALSE(p.answered());
    EXPECT_EQ(p.take("?62;4;22c"), News{});
    EXPECT_TRUE(p.answered());
    EXPECT_EQ(p.images(), Images::Kitty);
  }
  {
    TerminalProbe p;
    EXPECT_EQ(p.take("?62;4;22c"), (News{false, true}));
    EXPECT_EQ(p.images(), Images::Sixel);
    p.dropImages();
    EXPECT_EQ(p.images(), Images::None);
  }
  {
    TerminalProbe p;
    EXPECT_EQ(p.take("?62;22c"), News{});
    EXPECT_TRUE(p.answered());
    EXPECT_EQ(p.images(), Images::None);
  }
  {
    // The user's choice holds whatever the terminal says.
    TerminalProbe p;
    p.choose({true, Images::None});
    EXPECT_EQ(p.take("Gi=31;OK"), News{});
    EXPECT_EQ(p.take("?62;4c"), News{});
    EXPECT_TRUE(p.answered());
    EXPECT_EQ(p.images(), Images::None);
  }
}

TEST(TerminalProbe, TheCellAndTheLargestSixelImage) {
  using News = TerminalProbe::News;
  TerminalProbe p;
  p.choose({true, Images::Sixel});
  EXPECT_EQ(p.cell(), (PixelSize{0, 0}));
  EXPECT_EQ(p.take("6;20;10t"), News{});
  EXPECT_EQ(p.cell(), (PixelSize{10, 20}));
  EXPECT_EQ(p.sixelLimit(), kDefaultSixelLimit);
  // The same size as assumed needs nothing sent again; another does.
  EXPECT_EQ(p.take("?2;0;1000;1000S"), News{});
  EXPECT_EQ(p.take("?2;0;4096;2048S"), (News{true, false}));
  EXPECT_EQ(p.sixelLimit(), (PixelSize{4096, 2048}));
  EXPECT_FALSE(p.answered());
  EXPECT_EQ(p.take(""), News{});
}

}  // namespace
}  // namespace kirvo
