/*
 * Runs FENTRY against scripted keys and checks the screen, the sounds and the entry it leaves
 * behind. Each case builds a fresh Rig from a key script and a FieldEntry from field(), then
 * passes both to FENTRY, which reads the entry and writes its answers back into it. A quoted
 * string in a script gives one key for each character, and seen(n) is the screen after n keys, so
 * seen(0) shows the field before typing. screen() is read after the call, when the field has been
 * left.
 */
#include "tui/fentry.h"

#include <gtest/gtest.h>

#include "tui/tuirig.h"

namespace kirvo {
namespace {

using test::attrs;
using test::Rig;
using test::rowAttrs;
using test::rowText;

// Field colours 7 on 1 and default text 14 on 1: the three attributes stay apart.
constexpr int kField = 0x17;
constexpr int kText = 0x1E;
// The field colours with intensity and blink added: 0x17 | 0x88 = 0x9F. Text colours treated the
// same way would give 0x9E, so this value also shows which colours the highlight starts from.
constexpr int kCursor = 0x9F;
// Leaving the field takes intensity and blink off every cell, the text's too.
constexpr int kTextAfter = kText & 119;

// hasDefault is not set here, so a field starts empty unless withDefault() is applied. Row 10 and
// column 20 are the origin of the screen positions in the tests.
FieldEntry field(std::string type, int length, std::string mask = "") {
  FieldEntry f;
  f.row = 10;
  f.column = 20;
  f.length = length;
  f.type = std::move(type);
  f.mask = std::move(mask);
  f.fg = 7;
  f.bg = 1;
  f.fg2 = 14;
  return f;
}

FieldEntry withDefault(FieldEntry f, std::string text) {
  f.hasDefault = 1;
  f.defaultText = std::move(text);
  return f;
}

// Length 0 goes in, and the date type supplies both the mask and the length of 8.
TEST(Fentry, DateFieldJumpsTheSlashes) {
  Rig rig(R"("122589" ENTER)");
  FieldEntry f = field("D", 0);
  FENTRY(rig.machine, f);

  EXPECT_EQ(f.length, 8);
  EXPECT_EQ(f.mask, "\xF9\xF9/\xF9\xF9/\xF9\xF9");
  EXPECT_EQ(rowText(rig.seen(0), 10, 20, 8), "∙∙/∙∙/∙∙");
  EXPECT_EQ(rowAttrs(rig.seen(0), 10, 20, 8), attrs(kCursor, 1) + attrs(kField, 1) +
                                                  attrs(kText, 1) + attrs(kField, 2) +
                                                  attrs(kText, 1) + attrs(kField, 2));
  // After "12" the cursor stands behind the "/".
  EXPECT_EQ(rowText(rig.seen(2), 10, 20, 8), "12/∙∙/∙∙");
  // The slash at column 22 keeps the text colours: the highlight passes over it from column 21 to
  // 23.
  EXPECT_EQ(rig.seen(2).at(10, 22).attr, kText);
  EXPECT_EQ(rig.seen(2).at(10, 23).attr, kCursor);
  EXPECT_EQ(rowText(rig.seen(4), 10, 20, 8), "12/25/∙∙");
  EXPECT_EQ(rig.seen(4).at(10, 26).attr, kCursor);

  // The result includes the fixed slashes, though only six digits were typed.
  EXPECT_EQ(f.result, "12/25/89");
  EXPECT_EQ(f.exitCode, fentry::Enter);
  EXPECT_EQ(rowAttrs(rig.screen(), 10, 20, 8), attrs(kField, 2) + attrs(kTextAfter, 1) +
                                                   attrs(kField, 2) + attrs(kTextAfter, 1) +
                                                   attrs(kField, 2));
  EXPECT_TRUE(rig.sounds().empty());
}

// FENTRY rewrites mask, type, length and defaultText in the caller's entry, so the entry is made
// anew for each case.
TEST(Fentry, BuiltMasks) {
  struct Case {
    std::string type, callerMask;
    std::string mask, typeAfter;
    int length;
  };
  const std::string p3(3, kPlaceholder), p2(2, kPlaceholder), p4(4, kPlaceholder);
  // The length of 6 passed in survives only for "U", which has no mask of its own. Elsewhere the
  // mask decides it: the phone mask has 1 + 3 + 2 + 3 + 1 + 4 = 14 characters. "S" and "SN" take
  // the caller's mask and come back as "L" and "N".
  const Case cases[] = {
      {"P", "", "(" + p3 + ") " + p3 + "-" + p4, "P", 14},
      {"Y", "", p2 + "/" + p2 + "/" + p4, "Y", 10},
      {"U", "", std::string(6, kPlaceholder), "U", 6},
      {"S", p2 + ":" + p2, p2 + ":" + p2, "L", 5},
      {"SN", p2 + ":" + p2, p2 + ":" + p2, "N", 5},
  };
  for (const Case& c : cases) {
    Rig rig("ENTER");
    FieldEntry f = field(c.type, 6, c.callerMask);
    FENTRY(rig.machine, f);
    EXPECT_EQ(f.mask, c.mask) << c.type;
    EXPECT_EQ(f.type, c.typeAfter) << c.type;
    EXPECT_EQ(f.length, c.length) << c.type;
    EXPECT_EQ(f.defaultText, std::string(static_cast<size_t>(c.length), ' ')) << c.type;
    EXPECT_EQ(rig.frontEnd.discards, 1);
  }
}

// Keys typed into a field and what comes back.
TEST(Fentry, ClassesTakeTheirKeys) {
  struct Case {
    std::string type, mask;
    int length;
    std::string keys, result;
    int beeps;
  };
  const std::string time = std::string(2, kPlaceholder) + ":" + std::string(2, kPlaceholder);
  // Refused keys beep and leave the cursor where it is. In "1a-2" the letter and the dash give two
  // beeps, and the 2 still lands beside the 1. Places left unfilled come back as spaces, never as
  // placeholders.
  const Case cases[] = {
      {"U", "", 5, R"("ab" ENTER)", "AB   ", 0},
      {"L", "", 5, R"("aB~" ENTER)", "aB~  ", 0},
      {"N", "", 8, R"("x-.e5E+/" ENTER)", "-.e5E+/ ", 1},
      {"N", "", 3, R"("1 2" ENTER)", "1 2", 0},
      {"D", "", 8, R"("1a-2" ENTER)", "12/  /  ", 2},
      {"P", "", 14, R"("1234567890" ENTER)", "(123) 456-7890", 0},
      {"SN", time, 0, R"("0930" ENTER)", "09:30", 0},
      {"U", "", 3, R"("abcd" ENTER)", "ABD", 0},  // the last place is overwritten
      {"L", "", 3, R"("a" TAB ENTER)", "a  ", 1},
  };
  for (const Case& c : cases) {
    Rig rig(c.keys);
    FieldEntry f = field(c.type, c.length, c.mask);
    FENTRY(rig.machine, f);
    EXPECT_EQ(f.result, c.result) << c.keys;
    EXPECT_EQ(f.exitCode, fentry::Enter) << c.keys;
    EXPECT_EQ(std::count(rig.sounds().begin(), rig.sounds().end(), "beep"), c.beeps) << c.keys;
  }
}

TEST(Fentry, DefaultTextIsShownAndReturned) {
  Rig rig("ENTER");
  FieldEntry f = withDefault(field("N", 5), "25.5 ");
  FENTRY(rig.machine, f);
  // The trailing space of the default counts as an empty place: it shows as a placeholder in the
  // field colours.
  EXPECT_EQ(rowText(rig.seen(0), 10, 20, 5), "25.5∙");
  // The cursor highlights the first cell in the field colours; the rest of the text keeps its own.
  EXPECT_EQ(rowAttrs(rig.seen(0), 10, 20, 5),
            attrs(kCursor, 1) + attrs(kText, 3) + attrs(kField, 1));
  EXPECT_EQ(f.result, "25.5 ");
  EXPECT_EQ(rowAttrs(rig.screen(), 10, 20, 5),
            attrs(kField, 1) + attrs(kTextAfter, 3) + attrs(kField, 1));
}

TEST(Fentry, NoDefaultStartsEmpty) {
  Rig rig("ENTER");
  FieldEntry f = field("U", 4);
  // Text without hasDefault must be ignored, and it is overwritten with blanks as well.
  f.defaultText = "ABCD";
  FENTRY(rig.machine, f);
  EXPECT_EQ(f.defaultText, "    ");
  EXPECT_EQ(f.result, "    ");
}

TEST(Fentry, EscapeToneAndEmptyResult) {
  Rig rig("RIGHT ESC");
  FieldEntry f = withDefault(field("U", 5), "HELLO");
  FENTRY(rig.machine, f);
  EXPECT_EQ(f.exitCode, fentry::Esc);
  // Escape returns an empty string, not five blanks, so a caller can tell it from an empty field
  // left with Enter.
  EXPECT_EQ(f.result, "");
  EXPECT_EQ(rig.sounds(), std::vector<std::string>{"tone 600 6"});
  // The cells are left as they were, the cursor highlight included.
  EXPECT_EQ(rowText(rig.screen(), 10, 20, 5), "HELLO");
  EXPECT_EQ(rig.screen().at(10, 21).attr, kCursor);
}

// A letter is typed before each exit key to show that the keys other than Escape return what was
// entered, padded to the length.
TEST(Fentry, ExitCodes) {
  const std::pair<const char*, int> cases[] = {
      {"UP", fentry::Up},   {"DOWN", fentry::Down}, {"ENTER", fentry::Enter}, {"END", fentry::End},
      {"ESC", fentry::Esc}, {"PGUP", fentry::PgUp}, {"PGDN", fentry::PgDn},
  };
  for (auto [key, code] : cases) {
    Rig rig(std::string("\"Q\" ") + key);
    FieldEntry f = field("U", 3);
    FENTRY(rig.machine, f);
    EXPECT_EQ(f.exitCode, code) << key;
    if (code != fentry::Esc) {
      EXPECT_EQ(f.result, "Q  ") << key;
    }
  }
}

// Delete and Insert on "ABC", the cursor brought back to the first place.
TEST(Fentry, DeleteAndInsertOnTheFirstPlace) {
  // Insert opens a gap at the cursor and pushes the C out of the field; Delete closes up and frees
  // the last place.
  const std::pair<const char*, const char*> cases[] = {
      {"DEL", "BC∙"},
      {"INS", "∙AB"},
  };
  for (auto [key, shown] : cases) {
    // Typing C leaves the cursor on the third place, so two LEFTs reach the first. Three letters,
    // two moves and the edit key make six keys, hence seen(6).
    Rig rig(std::string(R"("ABC" LEFT LEFT )") + key + " ENTER");
    FieldEntry f = field("U", 3);
    FENTRY(rig.machine, f);
    EXPECT_EQ(rowText(rig.seen(6), 10, 20, 3), shown) << key;
    EXPECT_EQ(rig.seen(6).at(10, 20).attr, kCursor) << key;
    EXPECT_EQ(rowAttrs(rig.seen(6), 10, 21, 2), attrs(kField, 2)) << key;
    EXPECT_EQ(f.result, key == std::string("DEL") ? "BC " : " AB") << key;
  }
}

TEST(Fentry, InsertOnTheLastPositionChangesNothing) {
  Rig rig(R"("ABC" INS ENTER)");
  FieldEntry f = field("U", 3);
  FENTRY(rig.machine, f);
  // The C must not be blanked, although there is no place to its right to push it to.
  EXPECT_EQ(rowText(rig.seen(4), 10, 20, 3), "ABC");
  EXPECT_EQ(f.result, "ABC");
}

TEST(Fentry, DeleteOnTheLastPlaceEmptiesIt) {
  Rig rig(R"("ABC" DEL ENTER)");
  FieldEntry f = field("U", 3);
  FENTRY(rig.machine, f);
  EXPECT_EQ(rowText(rig.seen(4), 10, 20, 3), "AB∙");
  EXPECT_EQ(rig.seen(4).at(10, 22).attr, kCursor);
  EXPECT_EQ(f.result, "AB ");
}

TEST(Fentry, InsertAndDeleteKeepTheFixedCharacters) {
  // After "1225" the cursor is on the year's first place. Three LEFTs, skipping both slashes, pass
  // the 5 and the day's 2 and stop on the month's 2. Deleting it turns the digits 1225 into 125,
  // laid out as 12/5.
  Rig rig(R"("1225" HOME LEFT LEFT LEFT DEL ENTER)");
  FieldEntry f = field("D", 0);
  FENTRY(rig.machine, f);
  // Deleting the month's second digit pulls the day's digits across the "/".
  EXPECT_EQ(f.result, "12/5 /  ");
  EXPECT_TRUE(rig.sounds().empty());  // Home is ignored without a beep
}

TEST(Fentry, MovingLeftPastTheFirstPlaceBeeps) {
  Rig rig(R"("A" BKSP BKSP "Z" ENTER)");
  FieldEntry f = field("U", 3);
  FENTRY(rig.machine, f);
  // Backspace moves only; the second one beeps and the cursor stays on the first place.
  EXPECT_EQ(rig.sounds(), std::vector<std::string>{"beep"});
  EXPECT_EQ(rig.seen(3).at(10, 20).attr, kCursor);
  EXPECT_EQ(f.result, "Z  ");
}

// Two RIGHTs reach the third place and the other two have no effect. The places passed over lose
// the highlight and come back as spaces.
TEST(Fentry, CursorRightStaysOnTheLastPlace) {
  Rig rig("RIGHT RIGHT RIGHT RIGHT \"X\" ENTER");
  FieldEntry f = field("U", 3);
  FENTRY(rig.machine, f);
  EXPECT_EQ(rowAttrs(rig.seen(4), 10, 20, 3), attrs(kField, 2) + attrs(kCursor, 1));
  EXPECT_EQ(f.result, "  X");
}

// With a bright field colour the cell left of the cursor loses intensity and blink as the
// next character is typed.
TEST(Fentry, TypingDimsTheCellToTheLeft) {
  Rig rig(R"("AB" ENTER)");
  FieldEntry f = field("U", 3);
  f.fg = 15;
  FENTRY(rig.machine, f);
  // After "A" the cursor has moved on, but the A is still bright.
  EXPECT_EQ(test::rowAttrs(rig.seen(1), 10, 20, 3),
            attrs(0x1F, 1) + attrs(0x9F, 1) + attrs(0x1F, 1));
  // Typing "B" dims the A, 0x1F & 0x77 = 0x17, while the B itself stays bright until another
  // character follows.
  EXPECT_EQ(test::rowAttrs(rig.seen(2), 10, 20, 3),
            attrs(0x17, 1) + attrs(0x1F, 1) + attrs(0x9F, 1));
  EXPECT_EQ(f.result, "AB ");
}

}  // namespace
}  // namespace kirvo
