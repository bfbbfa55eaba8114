// The keys read from the terminal, with the terminal's replies and changes of size that come in
// among them, and the keys of a script, read before the keyboard's.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal/keydecoder.h"

namespace kirvo {

class KeyInput {
 public:
  // A change of size read among the keys sets `resized`, after `beforeResize` (which must leave
  // nothing half sent); `reply` takes each of the terminal's replies as it comes.
  KeyInput(bool& resized, std::function<void(const std::string&)> reply,
           std::function<void()> beforeResize)
      : resized_(resized), reply_(std::move(reply)), beforeResize_(std::move(beforeResize)) {}

  // Keys of a script, read before the keyboard's as if typed just when they are read, so a
  // discard of the keys typed so far does not drop them.
  void typeAhead(const std::vector<Key>& keys) {
    scripted_.insert(scripted_.end(), keys.begin(), keys.end());
  }
  // The next key, unless the screen is `hidden` (keys typed while the notice hides the screen
  // wait until the screen can be seen; after a change of size they wait for the next frame).
  std::optional<Key> peek(const std::function<bool()>& hidden);
  void pop(bool tooSmall);
  // Waits up to `seconds` for input, unless keys wait and the screen is not hidden; a hang-up
  // ends the run as SIGHUP does.
  void wait(double seconds, bool hidden);
  // One read that waits up to `ms`; false when the terminal hung up.
  bool readOne(int ms);
  // The keys typed so far go; with `dropUnread`, what the terminal sent and was not read yet
  // too (not while replies may be among it).
  void discardTyped(bool dropUnread);

 private:
  static constexpr size_t kMaxTypedKeys = 256;
  void readAvailable();
  void take(int rc, unsigned ch);
  void queue(const std::vector<Key>& keys);

  bool& resized_;
  std::function<void(const std::string&)> reply_;
  std::function<void()> beforeResize_;
  std::deque<Key> typed_;
  std::deque<Key> scripted_;
  KeyDecoder decoder_;
};

}  // namespace kirvo
