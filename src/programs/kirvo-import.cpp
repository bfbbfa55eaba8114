// kirvo-import [options] FILE DIR: best-track history into KIRVO storm files (--help).
#include <iostream>
#include <string>
#include <vector>

#include "import/importer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kirvo::importMain(args, std::cout, std::cerr);
}
