#include "platform/events.h"

namespace kirvo {

std::optional<Event> eventOfKey(const Key& key) {
  if (key.isScan(scan::F1)) return Event::F1;
  if (key.isScan(scan::F9)) return Event::F9;
  if (key.isScan(scan::F10)) return Event::F10;
  return std::nullopt;
}

void Events::setHandler(Event e, std::function<void()> handler) {
  slot(e).handler = std::move(handler);
}

void Events::arm(Event e) {
  Slot& s = slot(e);
  s.state = State::Armed;
  if (s.pending) {
    s.pending = false;
    run(e);
  }
}

void Events::disarm(Event e) {
  slot(e).state = State::Disarmed;
  slot(e).pending = false;
}

void Events::hold(Event e) {
  slot(e).state = State::Held;
}

std::optional<Event> Events::trapping(const Key& key) const {
  auto e = eventOfKey(key);
  if (e && slot(*e).state != State::Disarmed) return e;
  return std::nullopt;
}

void Events::raise(Event e) {
  Slot& s = slot(e);
  if (s.state == State::Armed) {
    run(e);
  } else if (s.state == State::Held) {
    s.pending = true;
  }
}

void Events::run(Event e) {
  Slot& s = slot(e);
  s.state = State::Held;
  if (s.handler) s.handler();
  // The handler may have disarmed its own event; otherwise it is armed again, and a key that
  // came meanwhile is delivered now.
  if (s.state == State::Held) arm(e);
}

}  // namespace kirvo
