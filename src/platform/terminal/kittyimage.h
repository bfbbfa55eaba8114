// Pictures for terminals with the kitty graphics protocol: the query that finds them, and a
// picture as zlib-compressed RGB pixels sent in chunks, either as a new image shown at the
// cursor or as new pixels for a rectangle of an image already shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/palette.h"
#include "platform/terminal/frameregions.h"

namespace kirvo {

// A one-pixel image the terminal is asked to check; sent before the device attributes query,
// so a terminal that answers it does so first.
std::string kittyQuery();
// Whether a reply the key decoder kept ("Gi=31;OK") is the terminal's yes to kittyQuery().
bool reportsKitty(std::string_view reply);

// The picture as image `id`, shown at the cursor, the cursor left where it was; replies are
// suppressed. An image of the same id before it is replaced.
std::string kittyImage(const IndexedImage& image, const Palette16& palette, uint32_t id);
// New pixels for the rectangle of image `id` at (x, y) of its pixels.
std::string kittyPatch(const IndexedImage& patch, const Palette16& palette, uint32_t id, int x,
                       int y);
// Deletes image `id` with its placements and data.
std::string kittyDelete(uint32_t id);

}  // namespace kirvo
