// What a front end does for the machine: show the display, hand over typed keys, make sounds.
// Every method does nothing by default, so a front end implements only what it has.
#pragma once

#include <optional>

#include "platform/display.h"
#include "platform/keys.h"

namespace kirvo {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows the display as it is now. Called often; a front end sends only what changed.
  virtual void present(Display&) {}
  // The first key typed and not yet read, left in place; nullopt when none waits.
  virtual std::optional<Key> peekKey() { return std::nullopt; }
  // Takes the key that peekKey showed.
  virtual void popKey() {}
  // Blocks until input may have arrived or the time is up.
  virtual void waitForInput(double /*seconds*/) {}
  // Discards the keys typed so far.
  virtual void discardTypedKeys() {}

  // The program is about to wait for a key (the headless front end takes its snapshots here).
  virtual void beforeKeyWait(Display&) {}
  // The program is about to wait on the clock.
  virtual void beforeTimedWait(Display&) {}
  // The graphics screen as it stands is only passed through: a front end that must save what
  // it sends may leave it out until the text screen returns.
  virtual void passOverGraphics() {}

  virtual void beep() {}
  // A tone of `hz` for `ticks` clock ticks (18.2 a second); the caller waits out its length.
  virtual void tone(double /*hz*/, double /*ticks*/) {}
};

}  // namespace kirvo
