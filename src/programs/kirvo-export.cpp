// kirvo-export [options] INPUT... -o OUT: storm files out to GIS formats through GDAL (--help).
#include <atomic>
#include <iostream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "platform/gis/gdalfeatures.h"
#include "platform/interactive.h"
#include "platform/stopsignals.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails instead of ending the program, which then removes
  // what it wrote; so does an interrupt, between two storms.
  const std::atomic<bool>& stop = kirvo::catchStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  int status;
  {
    kirvo::GdalFeatureFiles formats;
    status = kirvo::exportMain(args, std::cout, std::cerr, formats,
                               kirvo::standardErrorIsTerminal(), &stop);
  }
  if (stop) {
    // Ended by the signal, as the shell expects, once nothing is left behind.
    std::cout.flush();
    kirvo::endByStopSignal();
  }
  return status;
}
