// A program directory whose storm files lie in STORMS\, and a way to make a directory refuse
// every change of its entries, also for root.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/colortable.h"
#include "model/settings.h"
#include "platform/cp437.h"
#include "support/scenario.h"
#include "tui/fastprt.h"

namespace kirvo::test {

// Settings whose stored and shown units agree, so files come back byte for byte.
inline Settings stormSettings(const std::string& current) {
  Settings s;
  s.timeZone = "GMT";
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  s.stormFilesPath = "STORMS\\";
  s.stormSlots[0] = current;
  return s;
}

// The storm file lines of the points, CR LF after each.
inline std::string stormText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Five points of ALLEN.'80, all fields different.
inline const std::vector<std::string> kAllen = {
    R"("08/01/80","12:00",13.1,55.2,30,1005)", R"("08/02/80","12:00",14.2,60.3,60,990)",
    R"("08/03/80","12:00",15.3,65.4,90,970)",  R"("08/04/80","12:00",16.4,70.5,120,945.5)",
    R"("08/05/80","12:00",17.5,75.6,150,920)",
};

// The code page 437 text of a snapshot's row from column `col` (1-based), `len` cells long, or
// the whole row.
inline std::string cells(const Snapshot& s, int row, int col = 1, int len = 80) {
  std::string bytes;
  for (char32_t c : decodeUtf8(s.text.at(static_cast<size_t>(row - 1)))) {
    int b = utf8ToCp437(c);
    bytes += static_cast<char>(b < 0 ? '?' : b);
  }
  return bytes.substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

// The cells where FASTPRTC would have centred a text of this length.
inline std::string centred(const Snapshot& s, int row, size_t length) {
  return cells(s, row, centredColumn(static_cast<int>(length)), static_cast<int>(length));
}

inline ColorTable colourTable() {
  ColorTable ct{};
  applyMonitorColors(Settings{}, ct);
  return ct;
}

class StormDir {
 public:
  // The defaults file names `current` as the current storm; the storm files are written into
  // STORMS, name and points each.
  explicit StormDir(const std::string& current = "ALLEN.'80   ") {
    std::filesystem::create_directory(sc.dir / "STORMS");
    setSettings(stormSettings(current));
  }
  void setSettings(const Settings& s) { sc.dir.write("kirvo6.DFT", settingsFileText(s)); }
  void storm(const std::string& name, const std::vector<std::string>& lines) {
    sc.dir.write("STORMS/" + name, stormText(lines));
  }
  std::string storm(const std::string& name) const { return sc.dir.read("STORMS/" + name); }
  bool hasStorm(const std::string& name) const { return sc.dir.exists("STORMS/" + name); }
  // The stored settings after the run.
  Settings saved() const {
    Settings s;
    parseSettings(sc.file("kirvo6.DFT"), s);
    return s;
  }

  Scenario sc;
};

// While it lives, the directory refuses new, renamed and removed entries: by its mode for an
// ordinary user, by the immutable attribute for root. works() is false when neither took.
class RefusingDir {
 public:
  explicit RefusingDir(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::permissions(
        dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    works_ = refuses();
    if (works_) return;
    immutable_ = setImmutable(true);
    works_ = immutable_ && refuses();
  }
  ~RefusingDir() {
    if (immutable_) setImmutable(false);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
  }
  RefusingDir(const RefusingDir&) = delete;
  RefusingDir& operator=(const RefusingDir&) = delete;

  bool works() const { return works_; }

 private:
  bool refuses() const {
    std::filesystem::path probe = dir_ / "probe.tmp";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }
  bool setImmutable(bool on) {
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }

  std::filesystem::path dir_;
  bool immutable_ = false;
  bool works_ = false;
};

// While it lives, the file refuses every write: by its mode for an ordinary user, by the
// immutable attribute for root. works() is false when neither took.
class RefusingFile {
 public:
  explicit RefusingFile(std::filesystem::path file) : file_(std::move(file)) {
    std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
    works_ = refuses();
    if (works_) return;
    immutable_ = setImmutable(true);
    works_ = immutable_ && refuses();
  }
  ~RefusingFile() {
    if (immutable_) setImmutable(false);
    std::error_code ec;
    std::filesystem::permissions(
        file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  }
  RefusingFile(const RefusingFile&) = delete;
  RefusingFile& operator=(const RefusingFile&) = delete;

  bool works() const { return works_; }

 private:
  bool refuses() const {
    int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }
  bool setImmutable(bool on) {
    int fd = ::open(file_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }

  std::filesystem::path file_;
  bool immutable_ = false;
  bool works_ = false;
};

inline constexpr const char* kNoRefusal = "no way to make a directory refuse writes here";

}  // namespace kirvo::test
