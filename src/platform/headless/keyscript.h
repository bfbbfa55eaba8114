// The key script of the headless front end: blank-separated tokens, "#" comments, "text" typed
// character by character, bare key names, SNAP and WAITSNAP with a snapshot name.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keys.h"

namespace kirvo {

struct SnapToken {
  std::string name;
  bool atTimedWait = false;  // WAITSNAP
  bool operator==(const SnapToken&) const = default;
};

using ScriptToken = std::variant<Key, SnapToken>;

struct KeyScript {
  std::vector<ScriptToken> tokens;
  std::string error;  // empty when the script was understood
};

KeyScript parseKeyScript(std::string_view text);

}  // namespace kirvo
