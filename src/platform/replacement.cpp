#include "platform/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/fdwrite.h"

namespace kirvo {

namespace fs = std::filesystem;

fs::path replacementTarget(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? fs::path() : real;
}

namespace {

// Makes the temporary "PREFIXxxxxxx" (six random letters and digits, as mkstemp's) with O_EXCL,
// and the mode given less the umask; -1 when none can be made.
int openTemporary(std::string& path, mode_t mode) {
  static std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64((static_cast<uint64_t>(seed()) << 32) ^ seed());
  }();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t base = path.size();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path.resize(base);
    uint64_t r = random();
    for (int i = 0; i < 6; ++i, r /= 62) path += kLetters[r % 62];
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

Replacement::Replacement(const fs::path& target, std::string_view mark, Permissions permissions)
    : target_(target.string()) {
  temporary_ = (target.parent_path() / ("." + target.filename().string())).string();
  temporary_ += mark;
  struct stat old {};
  const bool keep = permissions == Permissions::OfTheOldFile && ::stat(target_.c_str(), &old) == 0;
  // A new file's 0666 takes the umask as it is made; the old file's mode is set exactly.
  fd_ = openTemporary(temporary_, keep ? 0600 : 0666);
  if (fd_ >= 0 && keep && ::fchmod(fd_, old.st_mode & 07777) != 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
  }
  if (fd_ < 0) done_ = true;  // nothing of it to remove
}

Replacement::~Replacement() {
  // The reason of a failure stays in errno for the caller's message.
  const int why = errno;
  if (fd_ >= 0) ::close(fd_);
  if (!done_) ::unlink(temporary_.c_str());
  errno = why;
}

bool Replacement::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  errno = ENOSPC;  // a write that takes nothing without an error
  if (!writeAll(fd_, bytes)) failed_ = true;
  return !failed_;
}

Replacement::Put Replacement::commit(bool durable, bool overOld) {
  if (fd_ < 0 || done_) return Put::Failed;
  bool ok = !failed_ && (!durable || ::fsync(fd_) == 0);
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok) return Put::Failed;
  if (overOld) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Put::Failed;
  } else if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                         RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return Put::Taken;
    if (errno != EINVAL && errno != ENOSYS) return Put::Failed;
    // A file system without the no-replace rename: a hard link does the same.
    if (::link(temporary_.c_str(), target_.c_str()) != 0)
      return errno == EEXIST ? Put::Taken : Put::Failed;
    ::unlink(temporary_.c_str());
  }
  done_ = true;
  return Put::Yes;
}

}  // namespace kirvo
