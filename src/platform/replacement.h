// The one way a file is put in place whole: written to a hidden temporary beside it and renamed
// over it (or linked in where nothing was) once whole, so that a failed or cut write never loses
// the old file and no reader sees half a new one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kirvo {

// The file a rewrite of `path` replaces: the file a link names, so the link stays a link. Empty
// when the link cannot be followed.
std::filesystem::path replacementTarget(const std::filesystem::path& path);

class Replacement {
 public:
  // The permissions of the file put in place: those of the file it replaces (0666 less the
  // umask for a new one), or always 0666 less the umask.
  enum class Permissions { OfTheOldFile, New };
  // A new temporary beside `target`: "." + its name + `mark` + six random letters and digits,
  // made with O_EXCL so that nothing planted at a name is followed. ok() is false when none
  // could be made.
  explicit Replacement(const std::filesystem::path& target, std::string_view mark = ".",
                       Permissions permissions = Permissions::OfTheOldFile);
  // A temporary not put in place is removed.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& temporary() const { return temporary_; }

  // Writes every byte; false from the first failed write on.
  bool write(std::string_view bytes);

  enum class Put { Yes, Failed, Taken };
  // Closes the temporary (synced to the disk first when `durable`) and puts it in place: over
  // the target, or, with `overOld` false, only where there is none (Taken when another program
  // made one meanwhile). On failure the temporary is removed and the target is as it was.
  Put commit(bool durable, bool overOld = true);

 private:
  std::string target_, temporary_;
  int fd_ = -1;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace kirvo
