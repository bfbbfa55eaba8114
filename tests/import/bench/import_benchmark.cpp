// kirvo-import-benchmark [FILE [ROUNDS]]: how fast the importer goes through a best-track file
// into a new directory, against its floor measured in the same rounds: decompressing the file
// and making the same files with the same bytes, each appearing whole (O_TMPFILE + linkat), as
// the importer makes them. Prints figures; fails only when the import fails.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/besttrack.h"
#include "import/importer.h"
#include "platform/compressedfile.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string readWhole(const std::string& path) {
  return kirvo::readCompressedFile(path).value_or("");
}

// The import's files, name and bytes, read back from where it wrote them.
std::vector<std::pair<std::string, std::string>> filesIn(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files.emplace_back(e.path().filename().string(),
                       kirvo::readCompressedFile(e.path()).value_or(""));
  return files;
}

// What the file system alone costs for the import's files: each made in a new directory as a
// file without a name, written in one write and linked in whole, nothing else; -1 on a failure.
double makeFiles(const std::vector<std::pair<std::string, std::string>>& files,
                 const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  Clock::time_point t = Clock::now();
  for (const auto& [name, bytes] : files) {
    const std::string target = (to / name).string();
    int fd = ::open(to.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      return -1;
    // As the importer links it: by the descriptor where the process may, else through /proc.
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) != 0) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return -1;
    }
    ::close(fd);
  }
  return secondsSince(t);
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = argc > 1 ? argv[1] : "data/hurdat2-atlantic-1851-2015.txt.gz";
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  if (!std::filesystem::is_regular_file(file)) {
    std::cerr << "kirvo-import-benchmark: no " << file << "\n";
    return 1;
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kirvo-import-benchmark-" + std::to_string(getpid()));
  const std::filesystem::path again = dir.string() + "-floor";

  double read = 1e9, parse = 1e9, import = 1e9, files = 1e9;
  size_t bytes = 0, storms = 0;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> made;
  for (int r = 0; r < rounds; ++r) {
    Clock::time_point t = Clock::now();
    std::string text = readWhole(file);
    read = std::min(read, secondsSince(t));
    bytes = text.size();

    t = Clock::now();
    kirvo::BestTrack track = kirvo::parseBestTrack(text);
    parse = std::min(parse, secondsSince(t));
    storms = track.storms.size();

    // The whole command, as a user runs it into a new directory: read, parse, select, write
    // every file. Each timed part comes right after the other's files were removed, so that
    // both meet the file system in the same state.
    std::error_code gone;
    std::filesystem::remove_all(again, gone);
    std::ostringstream out, err;
    t = Clock::now();
    status = kirvo::importMain({file, dir.string()}, out, err);
    import = std::min(import, secondsSince(t));
    if (status != 0) {
      std::cerr << err.str() << out.str();
      break;
    }
    // The floor's files in the same round, so that both see the machine as it is.
    if (made.empty()) made = filesIn(dir);
    std::filesystem::remove_all(dir, gone);
    double w = makeFiles(made, again);
    if (w >= 0) files = std::min(files, w);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::remove_all(again, ec);

  std::printf("best-track file: %zu bytes, %zu storms; best of %d rounds\n", bytes, storms, rounds);
  std::printf("read the file:   %9.3f ms  (%.0f MB/s)\n", read * 1e3, bytes / read / 1e6);
  std::printf("parse:           %9.3f ms  (%.0f storms/s, %.1f x the read)\n", parse * 1e3,
              storms / parse, parse / read);
  std::printf("full import:     %9.3f ms  (%.0f storms/s, %.1f x the read)\n", import * 1e3,
              storms / import, import / read);
  std::printf("make its files:  %9.3f ms  (%zu made whole, written and linked in, nothing else)\n",
              files * 1e3, made.size());
  std::printf("import against decompressing: %.2f x\n", import / read);
  std::printf(
      "import against its floor, decompressing and making the files: %.2f x"
      " (aim: at most 1.3 x)\n",
      import / (read + files));
  return status == 0 ? 0 : 1;
}
