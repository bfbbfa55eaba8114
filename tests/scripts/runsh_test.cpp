// ./run.sh as a newcomer meets it: the first run says that it builds, builds only the program
// and the importer with the build's own progress on the screen, then starts KIRVO; later runs
// start it at once. cmake is a stand-in here that records how it was called. And the packages
// ./run.sh and ./test.sh install.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runCommand;

// A cmake that configures by making build.ninja and builds by writing a kirvo and a
// kirvo-import that say how they were started, printing ninja's kind of progress.
const char* const kFakeCmake = R"(#!/bin/sh
echo "cmake $*" >>"$FAKE_CMAKE_LOG"
if [ "$1" = --build ]; then
  echo "[1/2] Building CXX object CMakeFiles/kirvo.dir/src/main.cpp.o"
  echo "[2/2] Linking CXX executable kirvo"
  for p in kirvo kirvo-import; do
    printf '#!/bin/sh\necho "%s started in $(pwd) with $*"\n' "$p" >"$2/$p"
    chmod +x "$2/$p"
  done
  exit 0
fi
while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then mkdir -p "$2" && touch "$2/build.ninja"; fi
  shift
done
)";

TEST(RunScript, FirstRunSaysItBuildsThenLaterRunsStartAtOnce) {
  test::TempDir tmp;
  const fs::path bin = tmp.path() / "bin", build = tmp.path() / "build", storms = tmp.path() / "s";
  fs::create_directories(bin);
  fs::create_directories(storms);
  std::ofstream(bin / "cmake") << kFakeCmake;
  fs::permissions(bin / "cmake", fs::perms::owner_all);
  const std::string command = "FAKE_CMAKE_LOG='" + (tmp.path() / "cmake.log").string() +
                              "' KIRVO_BUILD_DIR='" + build.string() + "' PATH='" + bin.string() +
                              "':\"$PATH\" " KIRVO_SOURCE_DIR "/run.sh '" + storms.string() +
                              "' /S";
  int status = 0;
  std::string first = runCommand(command, status);
  EXPECT_EQ(status, 0) << first;
  const std::string said = "Building KIRVO for the first time";
  // The message, then the build's progress, then the program.
  EXPECT_EQ(first.rfind(said, 0), 0u) << first;
  size_t progress = first.find("[2/2] Linking CXX executable kirvo");
  size_t started = first.find("kirvo started in " + storms.string() + " with /S");
  EXPECT_NE(progress, std::string::npos) << first;
  EXPECT_NE(started, std::string::npos) << first;
  EXPECT_LT(progress, started) << first;
  std::string log = readFile(tmp.path() / "cmake.log");
  EXPECT_NE(log.find("-DCMAKE_BUILD_TYPE=Release"), std::string::npos) << log;
  EXPECT_NE(log.find("--build " + build.string() + " -j"), std::string::npos) << log;
  // Only the program and the importer, configured without the tests and kirvo-export (so
  // without GoogleTest and GDAL).
  EXPECT_NE(log.find(" --target kirvo kirvo-import\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" -DKIRVO_TESTS=OFF"), std::string::npos) << log;
  EXPECT_NE(log.find(" -DKIRVO_EXPORT=OFF"), std::string::npos) << log;

  std::string second = runCommand(command, status);
  EXPECT_EQ(status, 0) << second;
  EXPECT_EQ(second, "kirvo started in " + storms.string() + " with /S\n");
}

// On a machine without a single package, not as root: the packages each script would install,
// as deps.sh names them before it stops.
std::vector<std::string> packagesAskedFor(const std::string& script) {
  test::TempDir tmp;
  const fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "dpkg-query") << "#!/bin/sh\nexit 1\n";
  std::ofstream(bin / "id") << "#!/bin/sh\necho 1000\n";
  for (const char* tool : {"dpkg-query", "id"}) fs::permissions(bin / tool, fs::perms::owner_all);
  int status = 0;
  std::string out = runCommand("PATH='" + bin.string() + "':\"$PATH\" KIRVO_BUILD_DIR='" +
                                   (tmp.path() / "build").string() + "' " + script + " 2>&1",
                               status);
  EXPECT_EQ(status, 1) << out;
  const std::string said = "install them: ";
  size_t at = out.find(said);
  EXPECT_NE(at, std::string::npos) << out;
  std::vector<std::string> packages;
  std::istringstream words(at == std::string::npos ? "" : out.substr(at + said.size()));
  for (std::string w; words >> w;) packages.push_back(w);
  std::sort(packages.begin(), packages.end());
  return packages;
}

TEST(DepsScript, RunAsksForTheProgramsPackagesOnlyAndTestAddsTheRest) {
  std::vector<std::string> program = {
      "cmake",       "console-setup-linux", "g++",         "libncurses-dev", "libpng-dev",
      "libsdl2-dev", "libsixel-dev",        "ninja-build", "pkg-config",     "zlib1g-dev"};
  EXPECT_EQ(packagesAskedFor(KIRVO_SOURCE_DIR "/run.sh"), program);
  EXPECT_EQ(packagesAskedFor(KIRVO_SOURCE_DIR "/scripts/deps.sh program"), program);
  // What ./test.sh has installed first.
  std::vector<std::string> all = packagesAskedFor(KIRVO_SOURCE_DIR "/scripts/deps.sh");
  for (const std::string& p : program)
    EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << p;
  for (const char* p : {"libgtest-dev", "libbenchmark-dev", "libgdal-dev", "gdal-bin", "tmux",
                        "xterm", "xvfb", "xdotool", "kitty", "socat", "hp2xx", "clang", "jq"})
    EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << p;
}

}  // namespace
}  // namespace kirvo
