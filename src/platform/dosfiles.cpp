#include "platform/dosfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/fdwrite.h"
#include "platform/filelock.h"
#include "platform/replacement.h"

namespace kirvo {

namespace fs = std::filesystem;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // toupper takes only unsigned char values and EOF, so bytes from 0x80 up need the cast where
  // char is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

static void splitName(std::string_view n, std::string_view& base, std::string_view& ext) {
  size_t dot = n.rfind('.');
  if (dot == std::string_view::npos) {
    base = n;
    ext = {};
  } else {
    base = n.substr(0, dot);
    ext = n.substr(dot + 1);
  }
}

// The split is at the last dot, so "A.B.C" leaves a dot in the base and is refused, as is ".ABC"
// for its empty base. A name without an extension passes.
bool isShortName(std::string_view n) {
  if (n.empty() || n.size() > 12 || n == "." || n == "..") return false;
  std::string_view base, ext;
  splitName(n, base, ext);
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 &&
         base.find('.') == std::string_view::npos;
}

namespace {

// Empty parts are dropped, so "\A\\B/" gives A and B. A leading separator is lost with them, which
// is why resolve looks for it before splitting.
std::vector<std::string> splitPath(std::string_view p) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : p) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Splits "NAME.EXT" at its last dot.

// DOS matching of one part: "?" matches one character or the end, "*" the rest.
bool matchPart(std::string_view pat, std::string_view s) {
  size_t i = 0;
  for (; i < pat.size(); ++i) {
    char p = pat[i];
    if (p == '*') return true;
    if (p == '?') continue;
    if (i >= s.size()) return false;
    if (std::toupper(static_cast<unsigned char>(p)) !=
        std::toupper(static_cast<unsigned char>(s[i])))
      return false;
  }
  return s.size() <= pat.size();
}

// Opens a plain file (never blocking on a FIFO or a device); -1 for anything else.
int openPlain(const fs::path& p, int flags) {
  int fd = ::open(p.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // The type is asked of the open descriptor, not of the path, so the file checked is the file
  // used even if the name changes meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // O_NONBLOCK was needed for the open alone; the caller gets a descriptor in ordinary blocking
  // mode.
  int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The host path a DOS path names when every component is spelled as on the disk: nullopt
// when it takes a drive letter or a "." or ".." component, which resolve() alone handles.
std::optional<fs::path> literalPath(const fs::path& workingDir, std::string_view dosPath) {
  if (dosPath.empty() || (dosPath.size() >= 2 && dosPath[1] == ':')) return std::nullopt;
  std::string p;
  if (dosPath[0] != '\\' && dosPath[0] != '/') {
    p = workingDir.string();
    if (p.empty() || p.back() != '/') p += '/';
  }
  for (char c : dosPath) p += c == '\\' ? '/' : c;
  // The joined path is searched, so a leading ".." is seen too: with the working directory /w,
  // "..\A" has become "/w/../A".
  if (p.find("/./") != std::string::npos || p.find("/../") != std::string::npos ||
      p.ends_with("/.") || p.ends_with("/.."))
    return std::nullopt;
  return fs::path(std::move(p));
}

// True for "XXXXXX", the six characters mkstemp puts in place of its template's.
bool isMkstempSuffix(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

AppendFile::AppendFile(int fd) : fd_(fd) {}

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(other.fd_) {
  // The descriptor has one owner: without this the moved-from object would close it under the new
  // one.
  other.fd_ = -1;
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  // A self-move would otherwise close the descriptor and then lose its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::add(std::string_view bytes) {
  return appendWhole(fd_, bytes);
}

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pb, pe, nb, ne;
  splitName(pattern, pb, pe);
  splitName(name, nb, ne);
  // A pattern without a dot means an empty extension, so "A*" finds ABC but not ABC.TXT; "*" alone
  // finds both.
  if (pattern.find('.') == std::string_view::npos) pe = pb == "*" ? "*" : "";
  return matchPart(pb, nb) && matchPart(pe, ne);
}

DosFiles::DosFiles(fs::path workingDir) : workingDir_(std::move(workingDir)) {}

fs::path DosFiles::resolve(std::string_view dosPath) const {
  fs::path base = workingDir_;
  std::string_view rest = dosPath;
  // The drive letter is dropped and the rest taken from the root even without a separator:
  // "C:A.TXT" is /A.TXT.
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    rest.remove_prefix(2);
    base = "/";
  } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    base = "/";
  }
  fs::path p = base;
  // Turns false at the first component not found; what follows cannot exist below it and is added
  // as written, without a search.
  bool existing = true;
  for (const std::string& part : splitPath(rest)) {
    if (part == "." || part == "..") {
      p /= part;
      continue;
    }
    std::error_code ec;
    // The exact spelling is tried first, which saves a scan and settles the choice where both
    // a.dat and A.DAT exist. Otherwise the first match in directory order is taken.
    if (existing && !fs::exists(p / part, ec)) {
      std::string match;
      for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (sameIgnoringCase(n, part)) {
          match = n;
          break;
        }
      }
      if (match.empty()) {
        existing = false;
        p /= part;
      } else {
        p /= match;
      }
    } else {
      p /= part;
    }
  }
  return p;
}

bool DosFiles::exists(std::string_view dosPath) const {
  std::error_code ec;
  return fs::is_regular_file(resolve(dosPath), ec);
}

std::optional<std::string> DosFiles::read(std::string_view dosPath) const {
  std::string data;
  if (!readInto(dosPath, data)) return std::nullopt;
  return data;
}

bool DosFiles::readInto(std::string_view dosPath, std::string& into) const {
  bool cut = false;
  return readInto(dosPath, into, std::numeric_limits<size_t>::max() - 1, cut);
}

std::optional<std::string> DosFiles::read(std::string_view dosPath, size_t limit, bool& cut) const {
  std::string data;
  if (!readInto(dosPath, data, limit, cut)) return std::nullopt;
  return data;
}

std::optional<std::string> DosFiles::readShared(std::string_view dosPath, size_t limit,
                                                bool& cut) const {
  cut = false;
  fs::path path;
  std::error_code ec;
  if (auto literal = literalPath(workingDir_, dosPath); literal && fs::exists(*literal, ec))
    path = *literal;
  else
    path = resolve(dosPath);
  std::optional<FileLock> lock = FileLock::take(path, O_RDONLY, true);
  if (!lock) return std::nullopt;
  return lock->read(limit, cut);
}

bool DosFiles::readInto(std::string_view dosPath, std::string& into, size_t limit,
                        bool& cut) const {
  into.clear();
  cut = false;
  // The path as written names the file most times; only when it does not is each component
  // looked up without regard to case.
  int fd = -1;
  if (auto literal = literalPath(workingDir_, dosPath)) {
    fd = ::open(literal->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) return false;
  }
  if (fd < 0) fd = ::open(resolve(dosPath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // O_NONBLOCK kept a FIFO from holding the open; a plain file reads the same with it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // One byte more than the size: a plain file read whole ends in that short read. A file
  // that grew meanwhile fills the request, and is read on.
  // A file longer than the limit is read one byte past it, which tells that it goes on.
  size_t want = std::min(static_cast<size_t>(st.st_size), limit) + 1;
  size_t have = 0;
  for (;;) {
    if (into.size() < have + want) into.resize(have + want);
    ssize_t n = ::read(fd, into.data() + have, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      into.clear();
      return false;
    }
    have += static_cast<size_t>(n);
    if (have > limit) break;
    if (static_cast<size_t>(n) < want) break;
    want = std::min<size_t>(65536, limit + 1 - have);
  }
  ::close(fd);
  cut = have > limit;
  into.resize(std::min(have, limit));
  return true;
}

bool DosFiles::write(std::string_view dosPath, std::string_view bytes) const {
  int fd = openPlain(resolve(dosPath), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  // close stands first so that it runs even after a failed write, and its own error counts as a
  // failure too.
  return ::close(fd) == 0 && ok;
}

bool DosFiles::append(std::string_view dosPath, std::string_view bytes) const {
  auto file = openAppend(dosPath);
  return file && file->add(bytes);
}

std::optional<AppendFile> DosFiles::openAppend(std::string_view dosPath) const {
  int fd = openPlain(resolve(dosPath), O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return std::nullopt;
  return AppendFile(fd);
}

int DosFiles::removeStaleRewrites(std::string_view dosDir,
                                  bool (*isOurs)(std::string_view name)) const {
  fs::path d = dosDir.empty() ? workingDir_ : resolve(dosDir);
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    // The shortest name that fits has 9 characters: in ".A.x1Y2z3" the second dot is 7 from the
    // end, and isOurs is given "A".
    if (n.size() < 9 || n[0] != '.' || n[n.size() - 7] != '.') continue;
    if (!isMkstempSuffix(std::string_view(n).substr(n.size() - 6))) continue;
    if (!isOurs(std::string_view(n).substr(1, n.size() - 8))) continue;
    std::error_code fileEc;
    // is_regular_file follows links, so a link to a plain file has to be ruled out separately.
    if (it->is_regular_file(fileEc) && !it->is_symlink(fileEc) && ::unlink(it->path().c_str()) == 0)
      ++removed;
  }
  return removed;
}

bool DosFiles::rewrite(std::string_view dosPath, std::string_view bytes) const {
  return rewriteLocked(dosPath, 0, [&](const FileNow&) { return std::string(bytes); }) ==
         LockedWrite::Written;
}

namespace {

// The file under its lock as the change is given it; false when it is there but cannot be
// locked or read.
bool lockedNow(const std::optional<FileLock>& lock, size_t readLimit, FileNow& now) {
  if (!lock) return errno == ENOENT;
  now.exists = true;
  if (readLimit == 0) return true;
  auto bytes = lock->read(readLimit, now.cut);
  if (!bytes) return false;
  now.bytes = std::move(*bytes);
  return true;
}

}  // namespace

LockedWrite DosFiles::rewriteLocked(std::string_view dosPath, size_t readLimit,
                                    const LockedChange& change) const {
  fs::path target = replacementTarget(resolve(dosPath));
  if (target.empty()) return LockedWrite::Failed;
  std::error_code ec;
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) return LockedWrite::Failed;
  // Held until the new file is in place; a writer waiting on the old one then finds the new.
  std::optional<FileLock> lock = FileLock::take(target, O_RDONLY);
  FileNow now;
  // A file that is there but cannot be read can still be replaced when nothing of it is needed.
  if (!lockedNow(lock, readLimit, now) && readLimit > 0) return LockedWrite::Failed;
  std::optional<std::string> bytes = change(now);
  if (!bytes) return LockedWrite::Kept;
  Replacement r(target);
  return r.write(*bytes) && r.commit(true) == Replacement::Put::Yes ? LockedWrite::Written
                                                                    : LockedWrite::Failed;
}

LockedWrite DosFiles::appendLocked(std::string_view dosPath, size_t readLimit,
                                   const LockedChange& change) const {
  std::optional<FileLock> lock = FileLock::take(resolve(dosPath), O_RDWR | O_CREAT | O_APPEND);
  FileNow now;
  if (!lock || !lockedNow(lock, readLimit, now)) return LockedWrite::Failed;
  std::optional<std::string> bytes = change(now);
  if (!bytes) return LockedWrite::Kept;
  return lock->append(*bytes) ? LockedWrite::Written : LockedWrite::Failed;
}

bool DosFiles::remove(std::string_view dosPath) const {
  fs::path p = resolve(dosPath);
  std::error_code ec;
  // A link to a plain file passes this test, and unlink then removes the link, not the file it
  // names.
  if (!fs::is_regular_file(p, ec)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool DosFiles::rename(std::string_view from, std::string_view to) const {
  fs::path a = resolve(from);
  fs::path b = resolve(to);
  std::error_code ec;
  if (!fs::is_regular_file(a, ec)) return false;
  // The same file under another spelling of its name may be renamed; another file may not be
  // replaced.
  if (fs::exists(b, ec) && !fs::equivalent(a, b, ec)) return false;
  return ::rename(a.c_str(), b.c_str()) == 0;
}

std::optional<std::vector<std::string>> DosFiles::find(std::string_view pattern) const {
  std::string_view dir, name = pattern;
  size_t slash = pattern.find_last_of("\\/:");
  if (slash != std::string_view::npos) {
    // The separator stays with the directory: "\*.DAT" gives "\", the root, where an empty text
    // would mean the working directory, and "C:*.DAT" gives "C:".
    dir = pattern.substr(0, slash + 1);
    name = pattern.substr(slash + 1);
  }
  fs::path d = dir.empty() ? workingDir_ : resolve(dir);
  std::error_code ec;
  fs::directory_iterator it(d, ec);
  // A directory that opens but holds no match gives an empty list instead of nullopt.
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string n = it->path().filename().string();
    // The 8.3 test also keeps the temporary files of rewrite out, as ".NAME.XXXXXX" has an
    // extension of six characters.
    if (!isShortName(n) || !dosWildcardMatch(name, n)) continue;
    if (!it->is_regular_file(ec)) continue;
    names.push_back(n);
  }
  return names;
}

}  // namespace kirvo
