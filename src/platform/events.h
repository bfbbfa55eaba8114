// The function-key events F1, F9 and F10: each can be armed (its key runs its handler),
// disarmed (its key is read like any key) or held (its key is remembered and the handler runs
// when the event is armed again). While its handler runs, an event is held.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "platform/keys.h"

namespace kirvo {

enum class Event { F1 = 0, F9 = 1, F10 = 2 };

class Events {
 public:
  void setHandler(Event e, std::function<void()> handler);
  // The handler now set, so that a screen that lends the key to its own can give it back.
  const std::function<void()>& handler(Event e) const { return slot(e).handler; }
  void arm(Event e);
  void disarm(Event e);
  void hold(Event e);
  bool armed(Event e) const { return slot(e).state == State::Armed; }

  // The event a key stands for, if that event is armed or held.
  std::optional<Event> trapping(const Key& key) const;
  // The key of an event arrived: runs the handler now, or remembers it when held.
  void raise(Event e);

 private:
  enum class State { Disarmed, Armed, Held };
  struct Slot {
    State state = State::Disarmed;
    bool pending = false;
    std::function<void()> handler;
  };
  Slot& slot(Event e) { return slots_[static_cast<size_t>(e)]; }
  const Slot& slot(Event e) const { return slots_[static_cast<size_t>(e)]; }
  void run(Event e);
  std::array<Slot, 3> slots_;
};

// A handler lent to an event while a screen or a drawing lasts: the handler set before comes
// back when this ends, however it ends. Arming and disarming stay with the caller.
class ScopedHandler {
 public:
  // The events outlive the scope.
  ScopedHandler(Events& events, Event e, std::function<void()> handler)
      : events_(events), event_(e), outer_(events.handler(e)) {
    events_.setHandler(e, std::move(handler));
  }
  ~ScopedHandler() { events_.setHandler(event_, std::move(outer_)); }
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;

 private:
  Events& events_;
  Event event_;
  std::function<void()> outer_;
};

// The event key of a scan code (F1, F9, F10), if any.
std::optional<Event> eventOfKey(const Key& key);

}  // namespace kirvo
