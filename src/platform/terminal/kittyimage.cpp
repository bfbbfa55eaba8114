#include "platform/terminal/kittyimage.h"

#include <zlib.h>

#include <vector>

namespace kirvo {

namespace {

constexpr uint32_t kQueryId = 31;
// The protocol's limit for one chunk of base64.
constexpr size_t kChunk = 4096;

std::string base64(const std::vector<unsigned char>& data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    uint32_t v = static_cast<uint32_t>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < data.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < data.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// The pixels as RGB, compressed with zlib.
std::vector<unsigned char> compressed(const IndexedImage& image, const Palette16& palette) {
  std::vector<unsigned char> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (uint8_t p : image.pixels) {
    const Rgb& c = palette[p & 15];
    rgb.push_back(c.r);
    rgb.push_back(c.g);
    rgb.push_back(c.b);
  }
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> out(size);
  if (compress2(out.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 9) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// The control keys, then the payload in chunks: the first carries the keys, each says whether
// more follow.
std::string chunked(const std::string& keys, const std::string& payload) {
  std::string out;
  for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += more ? "m=1;" : "m=0;";
    out += payload.substr(at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

std::string sizeKeys(const IndexedImage& image) {
  return "f=24,o=z,s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height);
}

}  // namespace

std::string kittyQuery() {
  return "\x1b_Gi=" + std::to_string(kQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}

bool reportsKitty(std::string_view reply) {
  const std::string want = "Gi=" + std::to_string(kQueryId) + ";OK";
  return reply == want;
}

std::string kittyImage(const IndexedImage& image, const Palette16& palette, uint32_t id) {
  if (image.width <= 0 || image.height <= 0) return {};
  return chunked("a=T,q=2,C=1,i=" + std::to_string(id) + "," + sizeKeys(image),
                 base64(compressed(image, palette)));
}

std::string kittyPatch(const IndexedImage& patch, const Palette16& palette, uint32_t id, int x,
                       int y) {
  if (patch.width <= 0 || patch.height <= 0) return {};
  return chunked("a=f,r=1,q=2,i=" + std::to_string(id) + ",x=" + std::to_string(x) +
                     ",y=" + std::to_string(y) + "," + sizeKeys(patch),
                 base64(compressed(patch, palette)));
}

std::string kittyDelete(uint32_t id) {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

}  // namespace kirvo
