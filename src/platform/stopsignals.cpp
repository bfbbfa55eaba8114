#include "platform/stopsignals.h"

#include <signal.h>

namespace kirvo {

namespace {

std::atomic<bool> stop{false};
std::atomic<int> stopSignal{0};

void onStop(int signal) {
  stopSignal = signal;
  stop = true;
}

}  // namespace

const std::atomic<bool>& catchStopSignals() {
  signal(SIGXFSZ, SIG_IGN);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, onStop);
  return stop;
}

void endByStopSignal() {
  if (!stop) return;
  signal(stopSignal, SIG_DFL);
  raise(stopSignal);
}

}  // namespace kirvo
