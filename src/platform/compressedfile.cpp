#include "platform/compressedfile.h"

#include <zlib.h>

namespace kirvo {

std::optional<std::string> readCompressedFile(const std::filesystem::path& path) {
  // gzread passes data that is not gzip through unchanged.
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string out;
  char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  int err = Z_OK;
  gzerror(in, &err);
  gzclose(in);
  if (n < 0 || (err != Z_OK && err != Z_STREAM_END)) return std::nullopt;
  return out;
}

}  // namespace kirvo
