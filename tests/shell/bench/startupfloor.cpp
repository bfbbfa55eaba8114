// The floor of the start-up benchmark: a program linked with the libraries of the terminal
// front end (ncursesw, libsixel, libpng, zlib) that does nothing but start and end.
#include <curses.h>
#include <png.h>
#include <sixel.h>
#include <zlib.h>

int main(int argc, char**) {
  // Never true: each library is used, so the linker keeps it.
  if (argc > 1000) {
    initscr();
    sixel_output_destroy(nullptr);
    return static_cast<int>(png_access_version_number()) + (zlibVersion() != nullptr);
  }
  return 0;
}
