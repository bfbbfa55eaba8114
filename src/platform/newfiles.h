// New files written whole or not at all, and plain files read, for the best-track importer:
// the host's file calls behind plain values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfiles.h"
#include "platform/filelock.h"

namespace kirvo {

enum class Written { Yes, Failed, Taken };

// Writes the bytes in one write to a new temporary file beside the target (unnamed, or made with
// O_EXCL so that nothing planted at its name is followed) and puts it into place: a kill or a full
// disk leaves the target as it was. A target that was not there is never put over a file that
// appeared meanwhile (Taken). On Failed errno tells why.
// Named temporaries are "." + the target's name + `temporaryMark` + six random characters.
Written writeThroughTemporary(const std::filesystem::path& target, std::string_view bytes,
                              bool replace, std::string_view temporaryMark);

// The whole of a plain file, or nullopt when it is none or cannot be read.
std::optional<std::string> readPlainFile(const std::filesystem::path& path);

// An existing plain file opened to be added to, under its write lock (held until the lock is
// let go). A symbolic link is not followed (errno ELOOP); something else than a plain file
// gives EINVAL or EISDIR.
std::optional<FileLock> lockForAppend(const std::filesystem::path& path);

// Removes a file (or a link, never what it points to); false when it could not.
bool removeFile(const std::filesystem::path& path);

}  // namespace kirvo
