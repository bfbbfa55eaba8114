// The floor of the start-up benchmark: a C++ program linked with the same libraries as the
// program (ncursesw, libsixel, libpng, zlib and the C++ runtime) that does nothing but start
// and end. The benchmark checks that both load the same libraries.
#include <curses.h>
#include <png.h>
#include <sixel.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  // Never true: each library is used, so the linker keeps it.
  if (argc > 1000) {
    initscr();
    sixel_output_destroy(nullptr);
    try {
      if (png_access_version_number() == 0) throw std::runtime_error(std::string(argv[0]));
    } catch (const std::exception& e) {
      return static_cast<int>(std::strlen(e.what()));
    }
    return static_cast<int>(std::lround(std::sqrt(argc))) + (zlibVersion() != nullptr);
  }
  return 0;
}
