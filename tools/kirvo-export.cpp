// kirvo-export [options] INPUT... -o OUT: storm files out to GIS formats through GDAL (--help).
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "platform/gis/gdalfeatures.h"

namespace {

std::atomic<bool> stop{false};
std::atomic<int> stopSignal{0};

void onStop(int signal) {
  stopSignal = signal;
  stop = true;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails instead of ending the program, which then removes
  // what it wrote; so does an interrupt, between two storms.
  signal(SIGXFSZ, SIG_IGN);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, onStop);
  std::vector<std::string> args(argv + 1, argv + argc);
  int status;
  {
    kirvo::GdalFeatureFiles formats;
    status =
        kirvo::exportMain(args, std::cout, std::cerr, formats, isatty(STDERR_FILENO) == 1, &stop);
  }
  if (stop) {
    // Ended by the signal, as the shell expects, once nothing is left behind.
    std::cout.flush();
    signal(stopSignal, SIG_DFL);
    raise(stopSignal);
  }
  return status;
}
