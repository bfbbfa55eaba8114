// Colours by role, through which every text screen is coloured; written ColorTable[n], n 1-22.
// Attribute entries are attribute bytes, colour entries plain PC colour numbers.
#pragma once

#include <array>
#include <cstdint>

namespace kirvo {

using ColorTable = std::array<int16_t, 23>;  // entry 0 is not used

// The entries by role. Attribute entries colour text cells; colour entries are one colour.
namespace role {
enum Role : int {
  Blanking = 1,           // attribute: text in the background's colour, clears a line
  ListSeparator = 2,      // attribute: the rule under the tracking list's headings
  BrightText = 3,         // attribute: bright text straight on the screen background
  HelpText = 4,           // attribute: the help window's lines
  Heading = 5,            // attribute: headings, values for review, error window lines
  Prompt = 6,             // attribute: prompts and labels inside windows
  Emphasis = 7,           // attribute: emphasised text inside windows and on frames
  EndWarning = 8,         // attribute: blinking TOP/BOTTOM OF DATA
  WaitNotice = 9,         // attribute: blinking wait notices
  KeyPrompt = 10,         // attribute: blinking prompts that wait for a key
  ScreenBackground = 11,  // colour: the screen's background
  ScreenText = 12,        // colour: ordinary text on the screen background
  ListText = 13,          // colour: the tracking list's text
  Window = 14,            // colour: window frames, row-25 messages, error window background
  HelpBackground = 15,    // colour: the help window's background
  PenBlack = 16,          // colour: black text of the pen instructions
  CityMark = 17,          // colour: the track-to city's mark and radius; the pan and zoom outline
  CgaPalette = 18,        // colour: the palette of the 320 x 200 map screen
  ListColour = 19,        // colour: handed to the list selectors
  SymbolOutline = 20,     // colour: storm symbols' outline on EGA and VGA maps
  MoreMarker = 21,        // attribute: the help window's MORE markers
  HotKey = 22,            // attribute: the hot key letter of each main-menu choice
  // Entries that serve a second role under their own name.
  PenRed = Window,            // colour: red text of the pen instructions
  PenGreen = HelpBackground,  // colour: green text of the pen instructions
};
}  // namespace role

// The built-in palettes of the map screens, entries 0-63: EGA colour (0-15), EGA monochrome
// (16-31), VGA colour (32-47), VGA monochrome (48-63).
using PaletteTable = std::array<int32_t, 64>;
PaletteTable builtInPalette();

}  // namespace kirvo
