#include "platform/headless/keyscript.h"

#include <cctype>
#include <map>

namespace kirvo {

namespace {

const std::map<std::string, Key>& keyNames() {
  static const std::map<std::string, Key> names = {
      {"ENTER", Key::character(ascii::Enter)},
      {"ESC", Key::character(ascii::Esc)},
      {"BKSP", Key::character(ascii::Backspace)},
      {"TAB", Key::character(ascii::Tab)},
      {"SPACE", Key::character(' ')},
      {"UP", Key::extended(scan::Up)},
      {"DOWN", Key::extended(scan::Down)},
      {"LEFT", Key::extended(scan::Left)},
      {"RIGHT", Key::extended(scan::Right)},
      {"HOME", Key::extended(scan::Home)},
      {"END", Key::extended(scan::End)},
      {"PGUP", Key::extended(scan::PgUp)},
      {"PGDN", Key::extended(scan::PgDn)},
      {"INS", Key::extended(scan::Ins)},
      {"DEL", Key::extended(scan::Del)},
      {"F1", Key::extended(scan::F1)},
      {"F9", Key::extended(scan::F9)},
      {"F10", Key::extended(scan::F10)},
      {"CTRL-T", Key::character(ascii::CtrlT)},
      {"CTRL-U", Key::character(ascii::CtrlU)},
  };
  return names;
}

bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

KeyScript parseKeyScript(std::string_view text) {
  KeyScript script;
  size_t i = 0;
  int line = 1;
  auto fail = [&](const std::string& what) {
    script.error = "line " + std::to_string(line) + ": " + what;
    return script;
  };
  auto word = [&]() {
    size_t start = i;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '#') ++i;
    return std::string(text.substr(start, i - start));
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (isSpace(c)) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char t = text[i++];
        if (t == '"') {
          closed = true;
          break;
        }
        if (t == '\\' && i < text.size()) t = text[i++];
        if (t == '\n') ++line;
        // A zero byte would read as the start of an extended key.
        if (t == '\0') return fail("a zero byte in a text");
        script.tokens.emplace_back(Key::character(static_cast<uint8_t>(t)));
      }
      if (!closed) return fail("a text without its closing quote");
    } else {
      std::string w = word();
      if (w == "SNAP" || w == "WAITSNAP") {
        while (i < text.size() && isSpace(text[i]) && text[i] != '\n') ++i;
        std::string name = word();
        if (name.empty()) return fail(w + " without a name");
        if (name.find('/') != std::string::npos || name == "." || name == "..")
          return fail("a snapshot name must not hold a directory: " + name);
        script.tokens.emplace_back(SnapToken{name, w == "WAITSNAP"});
        continue;
      }
      auto it = keyNames().find(w);
      if (it == keyNames().end()) return fail("unknown key name: " + w);
      script.tokens.emplace_back(it->second);
    }
  }
  return script;
}

std::string keyScriptText(const std::vector<ScriptToken>& tokens) {
  std::string out;
  for (const ScriptToken& t : tokens) {
    if (const SnapToken* s = std::get_if<SnapToken>(&t)) {
      out += (s->atTimedWait ? "WAITSNAP " : "SNAP ") + s->name + "\n";
      continue;
    }
    const Key& k = std::get<Key>(t);
    std::string name;
    for (const auto& [n, key] : keyNames())
      if (key == k) name = n;
    if (name.empty() && !k.isExtended()) {
      name = "\"";
      if (k.ch == '"' || k.ch == '\\') name += '\\';
      name += static_cast<char>(k.ch);
      name += '"';
    }
    out += name + "\n";
  }
  return out;
}

}  // namespace kirvo
