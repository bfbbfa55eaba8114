#include "platform/machine.h"

#include <algorithm>

#include "platform/numtext.h"

namespace kirvo {

Machine::Machine(FrontEnd& frontEnd, Clock& clock, DosFiles files, HostConfig host)
    : frontEnd_(frontEnd),
      clock_(clock),
      files_(std::move(files)),
      host_(std::move(host)),
      dataDir_(shippedDataDir(host_.dataDir)),
      printerDestination_(Printer::destinationFor(host_)) {}

bool Machine::setMode(VideoMode mode) {
  if (!adapterHasMode(adapter_, mode)) return false;
  if (mode == VideoMode::Text80x25) {
    setTextMode();
    return true;
  }
  display_.graphics.setMode(mode);
  display_.mode = mode;
  return true;
}

void Machine::checkPoint() {
  frontEnd_.present(display_);
  // Only an event key at the head of the typed keys is taken, so keys keep their order.
  while (auto k = frontEnd_.peekKey()) {
    auto e = events_.trapping(*k);
    if (!e) break;
    frontEnd_.popKey();
    events_.raise(*e);
    frontEnd_.present(display_);
  }
}

Key Machine::waitKey() {
  return *waitKeyUntil({});
}

std::optional<Key> Machine::waitKeyUntil(const std::function<bool()>& stop) {
  for (;;) {
    frontEnd_.present(display_);
    frontEnd_.beforeKeyWait(display_);
    checkPoint();
    if (stop && stop()) return std::nullopt;
    if (auto k = frontEnd_.peekKey()) {
      frontEnd_.popKey();
      return *k;
    }
    frontEnd_.waitForInput(0.05);
  }
}

std::optional<Key> Machine::pollKey() {
  checkPoint();
  auto k = frontEnd_.peekKey();
  if (k) frontEnd_.popKey();
  return k;
}

void Machine::wait(double seconds, const std::function<bool()>& stop) {
  // Every wait ends: what is not a number waits not at all, and none waits past an hour (a
  // longer one could not be told from the time of day either).
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, kLongestWait);
  frontEnd_.present(display_);
  frontEnd_.beforeTimedWait(display_);
  if (clock_.isVirtual()) {
    // An event already typed may end the wait before its time has passed.
    if (stop) {
      checkPoint();
      if (stop()) return;
    }
    clock_.sleep(seconds);
    checkPoint();
    return;
  }
  // Measured on the time of day, so a wait over midnight ends too.
  double start = clock_.secondsSinceMidnight();
  for (;;) {
    double elapsed = secondsBetween(start, clock_.secondsSinceMidnight());
    if (elapsed >= seconds) break;
    checkPoint();
    if (stop && stop()) break;
    clock_.sleep(std::min(0.02, seconds - elapsed));
  }
}

void Machine::beep() {
  if (soundLog_.is_open()) soundLog_ << "beep\n" << std::flush;
  frontEnd_.beep();
}

void Machine::tone(double hz, double ticks) {
  if (soundLog_.is_open())
    soundLog_ << "tone " << dataNumberText(static_cast<float>(hz)) << ' '
              << dataNumberText(static_cast<float>(ticks)) << '\n'
              << std::flush;
  frontEnd_.tone(hz, ticks);
  clock_.sleep(ticks / 18.2);
}

bool Machine::openSoundLog(const std::string& path) {
  soundLog_.open(path, std::ios::out | std::ios::trunc);
  return soundLog_.is_open();
}

}  // namespace kirvo
