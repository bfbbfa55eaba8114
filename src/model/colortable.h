// Colours by role, through which every text screen is coloured; written ColorTable[n], n 1-22.
// Attribute entries are attribute bytes, colour entries plain PC colour numbers.
#pragma once

#include <array>
#include <cstdint>

namespace kirvo {

using ColorTable = std::array<int16_t, 23>;  // entry 0 is not used

// The built-in palettes of the map screens, entries 0-63: EGA colour (0-15), EGA monochrome
// (16-31), VGA colour (32-47), VGA monochrome (48-63).
using PaletteTable = std::array<int32_t, 64>;
PaletteTable builtInPalette();

}  // namespace kirvo
