#pragma once

#include <filesystem>
#include <string>

namespace kirvo {

// A file rewritten whole is written to a hidden temporary beside it and renamed over it once
// whole, so a failed or cut write never loses the old file.
struct Replacement {
  std::string target;     // the file replaced
  std::string temporary;  // ".NAME.XXXXXX" beside it, made with mkstemp (never a planted name)
  int fd = -1;            // open for writing, close-on-exec; -1 when none could be made
};

// The file a rewrite of `path` replaces: the file a link names, so the link stays a link. Empty
// when the link cannot be followed.
std::filesystem::path replacementTarget(const std::filesystem::path& path);

// A new temporary beside `target`, with the old file's permissions or, for a new file, 0666 less
// the umask. On failure fd is -1 and nothing is left behind.
Replacement makeReplacement(const std::filesystem::path& target);

}  // namespace kirvo
