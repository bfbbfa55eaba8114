#include "platform/terminal/sixelimage.h"

#include <sixel.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/terminal/frameregions.h"

namespace kirvo {

PixelSize fourByThree(PixelSize area, PixelSize limit) {
  int w = std::min({area.width, area.height * 4 / 3, limit.width});
  int h = std::min({area.height, area.width * 3 / 4, limit.height});
  // Both sides from the tighter one, so the picture keeps 4:3 under either bound.
  w = std::max(0, std::min(w, h * 4 / 3));
  h = std::max(0, std::min(h, w * 3 / 4));
  return {w, h};
}

namespace {

// The numbers of "a;b;c" up to the final character; nullopt when one is not a number.
std::optional<std::vector<int>> parameters(std::string_view s) {
  std::vector<int> out;
  while (!s.empty()) {
    size_t end = s.find(';');
    std::string_view part = s.substr(0, end);
    int v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    out.push_back(v);
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  return out;
}

int appendTo(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

}  // namespace

bool reportsSixel(std::string_view reply) {
  if (reply.size() < 2 || reply.front() != '?' || reply.back() != 'c') return false;
  auto p = parameters(reply.substr(1, reply.size() - 2));
  return p && std::find(p->begin(), p->end(), 4) != p->end();
}

std::optional<PixelSize> cellSizeReply(std::string_view reply) {
  if (reply.empty() || reply.back() != 't') return std::nullopt;
  auto p = parameters(reply.substr(0, reply.size() - 1));
  if (!p || p->size() != 3 || (*p)[0] != 6 || (*p)[1] <= 0 || (*p)[2] <= 0) return std::nullopt;
  return PixelSize{(*p)[2], (*p)[1]};
}

std::optional<PixelSize> sixelLimitReply(std::string_view reply) {
  if (reply.size() < 2 || reply.front() != '?' || reply.back() != 'S') return std::nullopt;
  auto p = parameters(reply.substr(1, reply.size() - 2));
  if (!p || p->size() != 4 || (*p)[0] != 2 || (*p)[1] != 0 || (*p)[2] < 0 || (*p)[3] < 0)
    return std::nullopt;
  return PixelSize{(*p)[2], (*p)[3]};
}

std::string encodeSixel(const GraphicsScreen& screen, PixelSize size) {
  return encodeSixel(scaleFrame(screen.frame(), size), screen.palette());
}

std::string encodeSixel(const IndexedImage& image, const Palette16& colours) {
  if (image.width <= 0 || image.height <= 0) return {};
  unsigned char palette[16 * 3];
  for (size_t i = 0; i < 16; ++i) {
    palette[i * 3] = colours[i].r;
    palette[i * 3 + 1] = colours[i].g;
    palette[i * 3 + 2] = colours[i].b;
  }
  std::vector<unsigned char> pixels(image.pixels.begin(), image.pixels.end());

  std::string text;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, appendTo, &text, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  sixel_output_set_8bit_availability(output, 0);
  sixel_output_set_palette_type(output, SIXEL_PALETTETYPE_RGB);
  sixel_dither_set_palette(dither, palette);
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  SIXELSTATUS status = sixel_encode(pixels.data(), image.width, image.height, 0, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return text;
}

}  // namespace kirvo
