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

// The script text of the tokens, one a line: keys by their names where they have one, other
// characters as "c" texts, SNAP and WAITSNAP with their names. parseKeyScript reads it back as
// the same tokens.
std::string keyScriptText(const std::vector<ScriptToken>& tokens);

}  // namespace kirvo
