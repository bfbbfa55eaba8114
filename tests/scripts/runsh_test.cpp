// ./run.sh as a newcomer meets it: the first run says that it builds, builds only the program
// and the importer with the build's own progress on the screen, then starts KIRVO; later runs
// start it at once. cmake is a stand-in here that records how it was called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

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
  // Only the program and the importer.
  EXPECT_NE(log.find(" --target kirvo kirvo-import\n"), std::string::npos) << log;

  std::string second = runCommand(command, status);
  EXPECT_EQ(status, 0) << second;
  EXPECT_EQ(second, "kirvo started in " + storms.string() + " with /S\n");
}

}  // namespace
}  // namespace kirvo
