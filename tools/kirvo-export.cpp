// kirvo-export [options] INPUT... -o OUT: storm files out to GIS formats through GDAL (--help).
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "platform/gis/gdalfeatures.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails instead of ending the program, which then removes
  // what it wrote.
  signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  kirvo::GdalFeatureFiles formats;
  return kirvo::exportMain(args, std::cout, std::cerr, formats, isatty(STDERR_FILENO) == 1);
}
