// Reading a file that may be gzip-compressed: its bytes as they were before compression.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

// The whole file, uncompressed when it is gzip data and as it is otherwise; nullopt when it
// cannot be opened or its compressed data is damaged.
std::optional<std::string> readCompressedFile(const std::filesystem::path& path);

// The same file line by line in bounded memory, however large it is once uncompressed: a line
// longer than `maxLine` comes back cut to that length, the rest of it passed over.
class CompressedLines {
 public:
  explicit CompressedLines(const std::filesystem::path& path, size_t maxLine = 65536);
  ~CompressedLines();
  CompressedLines(const CompressedLines&) = delete;
  CompressedLines& operator=(const CompressedLines&) = delete;

  // False when the file cannot be opened.
  bool opened() const { return file_ != nullptr; }
  // The next line without its LF (a CR before it stays), or nullopt at the end of the data or
  // where it cannot be read further (see failed()). `cut` tells a line cut to maxLine.
  std::optional<std::string_view> next(bool& cut);
  // True once a read failed or the compressed data turned out damaged.
  bool failed() const { return failed_; }
  // True when nothing at all could be read: the file is empty.
  bool empty() const { return !failed_ && total_ == 0 && end_ == 0 && atEnd_; }

 private:
  bool fill();
  void* file_ = nullptr;  // gzFile
  size_t maxLine_;
  std::vector<char> buffer_;
  std::string cutLine_;         // a line too long, cut
  size_t begin_ = 0, end_ = 0;  // the bytes not yet handed out
  size_t total_ = 0;            // bytes read so far
  bool atEnd_ = false, failed_ = false;
};

}  // namespace kirvo
