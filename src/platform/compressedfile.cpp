#include "platform/compressedfile.h"

#include <zlib.h>

#include <cstring>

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

CompressedLines::CompressedLines(const std::filesystem::path& path, size_t maxLine)
    : maxLine_(maxLine), buffer_(std::max<size_t>(maxLine * 2, 1 << 18)) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return;
  gzbuffer(in, 1 << 17);
  file_ = in;
}

CompressedLines::~CompressedLines() {
  if (file_) gzclose(static_cast<gzFile>(file_));
}

// Moves the bytes not yet handed out to the front and reads more after them; false when
// nothing more came.
bool CompressedLines::fill() {
  if (atEnd_ || !file_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  int n = gzread(static_cast<gzFile>(file_), buffer_.data() + end_,
                 static_cast<unsigned>(buffer_.size() - end_));
  int err = Z_OK;
  gzerror(static_cast<gzFile>(file_), &err);
  if (n < 0 || (err != Z_OK && err != Z_STREAM_END)) {
    failed_ = true;
    atEnd_ = true;
    return false;
  }
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += static_cast<size_t>(n);
  total_ += static_cast<size_t>(n);
  return true;
}

std::optional<std::string_view> CompressedLines::next(bool& cut) {
  cut = false;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    size_t have = end_ - begin_;
    if (const void* lf = std::memchr(start, '\n', std::min(have, maxLine_ + 1))) {
      size_t len = static_cast<size_t>(static_cast<const char*>(lf) - start);
      begin_ += len + 1;
      return std::string_view(start, len);
    }
    if (have > maxLine_) {
      // Longer than a line of any layout read here: its first maxLine bytes stand for it, and
      // the rest up to its LF is passed over.
      cut = true;
      cutLine_.assign(start, maxLine_);
      begin_ = end_;
      while (fill()) {
        if (const void* lf = std::memchr(buffer_.data(), '\n', end_)) {
          begin_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
          break;
        }
        begin_ = end_;
      }
      return std::string_view(cutLine_);
    }
    if (!fill()) {
      // fill() may have moved the bytes to the front.
      start = buffer_.data() + begin_;
      have = end_ - begin_;
      if (failed_ || have == 0) return std::nullopt;
      begin_ = end_;  // the last line, without its LF
      return std::string_view(start, have);
    }
  }
}

}  // namespace kirvo
