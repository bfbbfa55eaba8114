// A graphics screen as a sixel image (libsixel), scaled to the size the terminal can show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace kirvo {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The largest 4:3 picture inside `area`, as the PC's monitor shows every mode, but no larger
// than `limit` (large images cost the terminal more than they show).
PixelSize fourByThree(PixelSize area, PixelSize limit);

// The screen's pixels scaled to `size` (each pixel takes the colour nearest to it) and encoded
// with the screen's 16 palette colours, as one DCS sequence in 7-bit form. Empty when libsixel
// fails or the size is empty.
std::string encodeSixel(const GraphicsScreen& screen, PixelSize size);
// A picture of colour numbers with the 16 colours of `palette`, the same way.
struct IndexedImage;
std::string encodeSixel(const IndexedImage& image, const Palette16& palette);

// Whether a device attributes reply ("?62;4;22c", as the key decoder keeps it) lists sixel
// graphics: one of its parameters is 4.
bool reportsSixel(std::string_view reply);
// The pixel size of a cell from a "6;HEIGHT;WIDTHt" reply; nullopt for anything else.
std::optional<PixelSize> cellSizeReply(std::string_view reply);

// Asks for the largest sixel image the terminal draws (XTSMGRAPHICS, the maximum of the
// sixel geometry); xterm draws nothing of a larger one.
inline constexpr const char* kSixelLimitQuery = "\x1b[?2;4;0S";
// The size a terminal draws no sixel image beyond when it does not say.
inline constexpr PixelSize kDefaultSixelLimit{1000, 1000};
// The largest image from a "?2;0;WIDTH;HEIGHTS" reply: {0, 0} when the terminal sets no
// limit; nullopt for a failure or anything else.
std::optional<PixelSize> sixelLimitReply(std::string_view reply);

}  // namespace kirvo
