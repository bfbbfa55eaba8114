// The program on a machine without SDL2's runtime: the library hidden from the loader (a mount
// namespace of the test's own with an empty file over it), the terminal's and the headless
// front ends still run, and the window says what it needs.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/settings.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The file the loader maps for SDL2, links followed.
fs::path sdlLibraryFile() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  return fs::canonical(info.dli_fname, ec);
}

const std::string kProgram = std::string(KIRVO_BINARY_DIR) + "/kirvo";

TEST(WithoutSdl, TheProgramIsNotLinkedWithIt) {
  std::string objects = output("LD_TRACE_LOADED_OBJECTS=1 '" + kProgram + "' 2>&1");
  ASSERT_NE(objects.find("libc.so"), std::string::npos) << objects;
  EXPECT_EQ(objects.find("SDL"), std::string::npos) << objects;
}

TEST(WithoutSdl, HeadlessRunsAndTheWindowSaysItNeedsSdl) {
  if (output("unshare --user --map-root-user --mount true 2>&1 && echo works") != "works\n")
    GTEST_SKIP() << "no mount namespace for the test";
  fs::path lib = sdlLibraryFile();
  ASSERT_FALSE(lib.empty());
  test::TempDir dir;
  dir.write("keys", "SNAP menu \"5\"\n");
  // Inside the namespace the library reads as an empty file: the loader cannot take it.
  std::string inside = "mount --bind /dev/null '" + lib.string() + "' && cd '" + dir.str() +
                       "' && ASAN_OPTIONS=detect_leaks=0 '" + kProgram +
                       "' --frontend=headless --keys keys --snap-dir snaps --today 06/01/1990"
                       " > headless.txt 2>&1; echo headless \\$?; SDL_VIDEODRIVER=offscreen '" +
                       kProgram +
                       "' --frontend=window --keys keys > window.txt 2>&1; echo window \\$?";
  std::string status = output("unshare --user --map-root-user --mount sh -c \"" + inside + "\"");
  EXPECT_EQ(status, "headless 0\nwindow 1\n") << dir.read("headless.txt") << dir.read("window.txt");
  EXPECT_TRUE(dir.exists("snaps/menu.txt"));
  EXPECT_TRUE(dir.exists(kDefaultsFileName));
  EXPECT_EQ(dir.read("window.txt")
                .rfind("kirvo: the window needs SDL2, and libSDL2-2.0.so.0 "
                       "cannot be loaded",
                       0),
            0u)
      << dir.read("window.txt");
}

}  // namespace
}  // namespace kirvo
