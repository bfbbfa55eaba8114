// Framed windows, fast text output, the row-25 message, window scrolling and the window store.
#include <gtest/gtest.h>

#include <string>

#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/row25m.h"
#include "tui/scroll4.h"
#include "tui/winstore.h"

namespace kirvo {
namespace {

// Reads the columns with both ends included, as raw character codes, so the frame characters in
// the expected strings are written as hex bytes such as \xC9.
std::string cells(const TextScreen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(s.at(row, c).ch);
  return out;
}

TEST(FastPrt, CentredAndRightAlignedColumns) {
  struct Case {
    int length, column;
  };
  // The column is 40.5 - length / 2, a half going to the even number: 2 gives 39.5 and so 40, 4
  // gives 38.5 and so 38.
  for (Case c : {Case{53, 14}, {2, 40}, {4, 38}, {10, 36}, {12, 34}, {11, 35}, {23, 29}, {21, 30}})
    EXPECT_EQ(centredColumn(c.length), c.column) << c.length;
  TextScreen s;
  // The column given is that of the last character, not the first: the text starts at 80 - 3 + 1 =
  // 78.
  FASTPRTR(s, "abc", 5, 80, 0x1F);
  EXPECT_EQ(cells(s, 5, 78, 80), "abc");
  EXPECT_EQ(s.at(5, 78).attr, 0x1F);
  EXPECT_EQ(s.at(5, 77).ch, ' ');
}

TEST(FastPrt, RunsOnIntoTheNextRowAndNeverMovesTheCursor) {
  TextScreen s;
  s.locate(3, 3);
  FASTPRT(s, "wxyz", 1, 79, 0x4F);
  EXPECT_EQ(cells(s, 1, 79, 80), "wx");
  EXPECT_EQ(cells(s, 2, 1, 2), "yz");
  FASTPRT(s, "past the end", 25, 78, 0x07);  // the tail is dropped
  EXPECT_EQ(cells(s, 25, 78, 80), "pas");
  // An empty text writes nothing: cell (1, 1) keeps the attribute 7 it had and does not take 0x70.
  FASTPRT(s, "", 1, 1, 0x70);
  EXPECT_EQ(s.at(1, 1).attr, 7);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 3);
}

TEST(Makew, FrameInsideAndShadow) {
  TextScreen s;
  s.setColor(7, 1);
  s.clear();
  // The four numbers are the inside; the frame lies one cell outside it, on rows 9 and 13 and
  // columns 19 and 61.
  MAKEW(s, 10, 20, 12, 60, 1, 4, 7, 0, 1, "");
  EXPECT_EQ(s.at(9, 19).ch, 0xDA);
  EXPECT_EQ(s.at(9, 61).ch, 0xBF);
  EXPECT_EQ(s.at(13, 19).ch, 0xC0);
  EXPECT_EQ(s.at(13, 61).ch, 0xD9);
  EXPECT_EQ(s.at(10, 19).ch, 0xB3);
  for (int r = 10; r <= 12; ++r)
    for (int c = 20; c <= 60; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', 0x74})) << r << "," << c;
  for (int r = 10; r <= 13; ++r)
    for (int c = 17; c <= 18; ++c) EXPECT_EQ(s.at(r, c), (Cell{' ', 0})) << r << "," << c;
  // The bottom shadow lies on the row below the frame, two columns to the left like the side
  // shadow: the frame's 19-61 become 17-59.
  for (int c = 17; c <= 59; ++c) EXPECT_EQ(s.at(14, c), (Cell{' ', 0})) << c;
  EXPECT_EQ(s.at(14, 60).attr, 0x17);
  EXPECT_EQ(s.at(9, 17).attr, 0x17);  // the shadow starts a row below the frame
}

TEST(Makew, FrameStylesAndBlinkingColour) {
  struct Case {
    int style;
    uint8_t tl, h, tr, v, bl, br;
  };
  for (Case c : {Case{0, ' ', ' ', ' ', ' ', ' ', ' '},
                 {1, 218, 196, 191, 179, 192, 217},
                 {2, 201, 205, 187, 186, 200, 188},
                 {3, 214, 196, 183, 186, 211, 189},
                 {4, 213, 205, 184, 179, 212, 190}}) {
    TextScreen s;
    // Adding 16 to the foreground asks for blinking: 15 + 16 on 4 becomes 0x80 + 0x40 + 0x0F =
    // 0xCF.
    MAKEW(s, 5, 10, 6, 20, c.style, 15 + 16, 4, 0, 0, "");
    EXPECT_EQ(s.at(4, 9).ch, c.tl);
    EXPECT_EQ(s.at(4, 10).ch, c.h);
    EXPECT_EQ(s.at(4, 21).ch, c.tr);
    EXPECT_EQ(s.at(5, 9).ch, c.v);
    EXPECT_EQ(s.at(7, 9).ch, c.bl);
    EXPECT_EQ(s.at(7, 21).ch, c.br);
    EXPECT_EQ(s.at(5, 10).attr, 0xCF);
  }
}

TEST(Makew, TitleShownOnlyWhenItFits) {
  TextScreen s;
  MAKEW(s, 5, 10, 6, 20, 2, 15, 1, 0, 0, "12345678");  // right - left - 2 characters
  EXPECT_EQ(cells(s, 4, 9, 21), "\xC9[12345678]\xCD\xBB");
  // With one character more the title is left out whole, not cut, and the frame line drawn again
  // covers the title of the first call.
  MAKEW(s, 5, 10, 6, 20, 2, 15, 1, 0, 0, "123456789");
  EXPECT_EQ(cells(s, 4, 9, 21), "\xC9" + std::string(11, '\xCD') + "\xBB");
}

TEST(Makew, OpeningAnimationEndsInTheSameWindow) {
  TextScreen still, opened;
  MAKEW(still, 3, 15, 16, 65, 4, 4, 7, 0, 1, "T");
  MAKEW(opened, 3, 15, 16, 65, 4, 4, 7, 1, 1, "T");
  EXPECT_EQ(still.cells(), opened.cells());
}

// The window by value draws what the ten numbers draw: the same edges, frames and flags.
TEST(Makew, ValueFormDrawsTheSameWindow) {
  struct Case {
    int style;
    FrameStyle frame;
    int explode, shadow;
  };
  const Case cases[] = {
      {0, FrameStyle::Blank, 0, 0},           {1, FrameStyle::Single, 0, 1},
      {2, FrameStyle::Double, 1, 0},          {3, FrameStyle::DoubleSides, 1, 1},
      {4, FrameStyle::DoubleTopBottom, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    TextScreen numbers, values;
    MAKEW(numbers, 3, 15, 16, 65, c.style, 4, 7, c.explode, c.shadow, "T");
    MAKEW(values, {3, 15, 16, 65}, {c.frame, c.explode == 1, c.shadow == 1}, 4, 7, "T");
    EXPECT_EQ(numbers.cells(), values.cells());
  }
  TextScreen framed, spelled;
  MAKEW(framed, {5, 10, 8, 40}, kFramedWindow, 4, 7);
  MAKEW(spelled, 5, 10, 8, 40, 4, 4, 7, 1, 1, "");
  EXPECT_EQ(framed.cells(), spelled.cells());
}

TEST(Row25m, CentredMessageBetweenBlinkingMarks) {
  TextScreen s;
  s.setColor(7, 1);
  s.clear();
  ROW25M(s, "Press any Key to Continue", 15, 4);  // 25 characters: column 24
  // Mark, two blanks, the text, two blanks, mark: 1 + 2 + 25 + 2 + 1 = 31 cells, columns 24 to 54.
  // Only the marks blink.
  EXPECT_EQ(cells(s, 25, 24, 54), "\x0F  Press any Key to Continue  \x0F");
  EXPECT_EQ(s.at(25, 24).attr, 0xCF);
  EXPECT_EQ(s.at(25, 25).attr, 0x4F);
  EXPECT_EQ(s.at(25, 54).attr, 0xCF);
  EXPECT_EQ(s.at(25, 1), (Cell{' ', 0x4F}));
  EXPECT_EQ(s.at(25, 80), (Cell{' ', 0x4F}));
  // Unlike FASTPRT, ROW25M moves the cursor, here to the cell after the last mark, and leaves its
  // colours as the current ones.
  EXPECT_EQ(s.cursorCol(), 55);
  EXPECT_EQ(s.currentAttribute(), 0x4F);

  TextScreen e;
  e.locate(2, 2);
  ROW25M(e, "", 15, 1);
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(e.at(25, c), (Cell{' ', 0x1F}));
  EXPECT_EQ(e.cursorRow(), 2);
}

TEST(Scroll4, ScrollsWithTheFrameAttributeAndDecrementsEdges) {
  TextScreen s;
  MAKEW(s, 5, 2, 7, 70, 1, 15, 1, 0, 0, "");
  FASTPRT(s, "one", 5, 2, 0x1F);
  FASTPRT(s, "two", 6, 2, 0x1F);
  FASTPRT(s, "three", 7, 2, 0x1F);
  // SCROLL4 changes the edge variables it is given: top 5 comes back as 4 and right 70 as 69. They
  // are set again before each further call, which would otherwise work on a window moved by one.
  int top = 5, left = 2, bottom = 7, right = 70;
  SCROLL4(s, top, left, bottom, right, 1, 1, "four");
  EXPECT_EQ(cells(s, 5, 2, 4), "two");
  EXPECT_EQ(cells(s, 6, 2, 6), "three");
  EXPECT_EQ(cells(s, 7, 2, 6), "four ");
  EXPECT_EQ(s.at(7, 2).attr, 0x1F);
  EXPECT_EQ(s.at(7, 71).ch, 0xB3);  // the frame stays
  EXPECT_EQ(top, 4);
  EXPECT_EQ(right, 69);
  top = 5, left = 2, bottom = 7, right = 70;
  // A direction of -1 scrolls down: the new text takes the top row and "two" moves to row 6. The
  // direction 0 used below moves nothing and drops the text.
  SCROLL4(s, top, left, bottom, right, 1, -1, "zero");
  EXPECT_EQ(cells(s, 5, 2, 5), "zero");
  EXPECT_EQ(cells(s, 6, 2, 4), "two");
  top = 5, left = 2, bottom = 7, right = 70;
  SCROLL4(s, top, left, bottom, right, 1, 0, "none");
  EXPECT_EQ(cells(s, 5, 2, 5), "zero");
}

TEST(Winstore, SlotsArePlacedInOrderAndRestoreExactly) {
  TextScreen s;
  WindowStore store;
  using namespace winstore;
  // For kInit the slot argument is the number of slots and the last argument the size of the
  // buffer in bytes; the saves and restores pass 0 there.
  EXPECT_EQ(WINSTORE(s, 0, nullptr, kInit, 0, 0, 0, 0, 0, 2, 8100), kNoBuffer);
  EXPECT_EQ(WINSTORE(s, 0, &store, kInit, 0, 0, 0, 0, 0, 2, 1000), kNoRoom);
  EXPECT_EQ(WINSTORE(s, 0, &store, kInit, 0, 0, 0, 0, 0, 0, 8100), kBadSlot);
  ASSERT_EQ(WINSTORE(s, 0, &store, kInit, 0, 0, 0, 0, 0, 2, 8100), kOk);
  // Slot 2 begins where slot 1 ends, so it cannot be saved before slot 1 has been.
  EXPECT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 25, 80, 2, 0), kSlotNotPlaced);
  EXPECT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 25, 80, 3, 0), kBadSlot);
  EXPECT_EQ(WINSTORE(s, 0, &store, 7, 0, 1, 1, 25, 80, 1, 0), kBadCommand);
  EXPECT_EQ(WINSTORE(s, 0, &store, kSave, 0, 5, 1, 4, 80, 1, 0), kEmptyRectangle);

  FASTPRT(s, "first screen", 1, 1, 0x1F);
  auto first = s.cells();
  ASSERT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 25, 80, 1, 0), kOk);
  FASTPRT(s, "second", 25, 75, 0x4E);
  auto second = s.cells();
  ASSERT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 25, 80, 2, 0), kOk);  // 8012 of 8100 bytes
  // The offset is two bytes, low byte first: 12 bytes lie before slot 1, whose 25 * 80 cells of 2
  // bytes end at 12 + 4000 = 4012.
  EXPECT_EQ(store[8] | store[9] << 8, 4012);                             // slot 2's offset

  s.clear();
  ASSERT_EQ(WINSTORE(s, 0, &store, kRestore, 0, 1, 1, 25, 80, 1, 0), kOk);
  EXPECT_EQ(s.cells(), first);
  ASSERT_EQ(WINSTORE(s, 0, &store, kRestore, 0, 1, 1, 25, 80, 2, 0), kOk);
  EXPECT_EQ(s.cells(), second);
}

TEST(Winstore, ByRectangleSavesAndRestoresPageZero) {
  TextScreen s;
  WindowStore store;
  using namespace winstore;
  ASSERT_EQ(WINSTORE(s, 0, &store, kInit, 0, 0, 0, 0, 0, 2, 8100), kOk);
  FASTPRT(s, "whole screen", 1, 1, 0x1F);
  FASTPRT(s, "corner", 25, 75, 0x4E);
  auto before = s.cells();
  ASSERT_EQ(WINSTORE(s, store, kSave, kWholeScreen, 1), kOk);
  ASSERT_EQ(WINSTORE(s, store, kSave, TextRect{25, 75, 25, 80}, 2), kOk);
  s.clear();
  // This restore writes the six cells of its rectangle only, so (1, 1) stays blank until the whole
  // screen is put back from slot 1.
  ASSERT_EQ(WINSTORE(s, store, kRestore, TextRect{25, 75, 25, 80}, 2), kOk);
  EXPECT_EQ(s.at(25, 75).ch, 'c');
  EXPECT_EQ(s.at(1, 1).ch, ' ');
  ASSERT_EQ(WINSTORE(s, store, kRestore, kWholeScreen, 1), kOk);
  EXPECT_EQ(s.cells(), before);
  EXPECT_EQ(WINSTORE(s, store, kSave, TextRect{5, 1, 4, 80}, 1), kEmptyRectangle);
}

TEST(Winstore, GrowingASlotMovesTheNextAndRefusesWhatDoesNotFit) {
  TextScreen s;
  WindowStore store;
  using namespace winstore;
  ASSERT_EQ(WINSTORE(s, 0, &store, kInit, 0, 0, 0, 0, 0, 2, 4012), kOk);
  FASTPRT(s, "ab", 1, 1, 0x1F);
  ASSERT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 1, 2, 1, 0), kOk);  // 4 bytes
  FASTPRT(s, "cd", 1, 1, 0x2F);
  ASSERT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 1, 2, 2, 0), kOk);
  // Three cells need 6 bytes and slot 2 holds 4, so the restore is refused.
  EXPECT_EQ(WINSTORE(s, 0, &store, kRestore, 0, 1, 1, 1, 3, 2, 0), kRestoreTooBig);
  // Slot 1 goes from 2 cells to 4, which is 8 bytes, and slot 2 moves from offset 16 to 20 with
  // its contents, as the restore below shows.
  ASSERT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 2, 2, 1, 0), kOk);  // slot 1 grows
  EXPECT_EQ(store[8] | store[9] << 8, 12 + 8);
  s.clear();
  ASSERT_EQ(WINSTORE(s, 0, &store, kRestore, 0, 1, 1, 1, 2, 2, 0), kOk);
  EXPECT_EQ(s.at(1, 1), (Cell{'c', 0x2F}));
  // A full screen would fit alone, but not with the other slot moved up behind it.
  EXPECT_EQ(WINSTORE(s, 0, &store, kSave, 0, 1, 1, 25, 80, 1, 0), kNoRoom);
  // A full screen needs 12 + 4000 bytes, all of the 4012, which leaves no place for the 4 bytes of
  // slot 2. The refused save must leave slot 2 restorable.
  ASSERT_EQ(WINSTORE(s, 0, &store, kRestore, 0, 1, 1, 1, 2, 2, 0), kOk);
  EXPECT_EQ(s.at(1, 1), (Cell{'c', 0x2F}));
}

}  // namespace
}  // namespace kirvo
