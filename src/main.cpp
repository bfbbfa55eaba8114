// kirvo [/M] [/S] [--frontend=terminal|headless|window] [--keys FILE] [--snap-dir DIR]
//       [--sound-log FILE] [--today MM/DD/YYYY]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#ifdef KIRVO_HAVE_TERMINAL
#include "platform/terminal/terminal.h"
#endif
#ifdef KIRVO_HAVE_WINDOW
#include "platform/window/window.h"
#endif
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "usage: kirvo [/M] [/S] [--frontend=terminal|headless|window] [options]\n"
    "  /M                 monochrome colours for this run\n"
    "  /S                 leave out the title drawing\n"
    "  --frontend=NAME    terminal (default on a terminal), headless or window\n"
    "  --keys FILE        headless: the key script (\"-\" for standard input);\n"
    "                     window, terminal: keys typed ahead\n"
    "  --snap-dir DIR     headless: where SNAP and the final snapshot are written\n"
    "  --sound-log FILE   one line per sound: \"beep\" or \"tone HZ TICKS\"\n"
    "  --today MM/DD/YYYY fix today's date; all waits become virtual (also KIRVO_TODAY)\n"
    "environment: KIRVO_GRAPHICS=sixel|kitty|blocks chooses how the terminal shows graphics\n"
    "  (sixel or kitty images, or coloured half blocks; asked of the terminal otherwise)\n";

struct Options {
  std::string tail;
  std::string frontend;
  std::string keysFile;
  std::string snapDir;
  std::string soundLog;
  std::string today;
};

int usageError(const std::string& what) {
  std::cerr << "kirvo: " << what << "\n" << kUsage;
  return 2;
}

std::optional<std::string> readText(const std::string& path) {
  if (path == "-") {
    return std::string((std::istreambuf_iterator<char>(std::cin)),
                       std::istreambuf_iterator<char>());
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The key script's tokens; on failure nullopt, with what is wrong in `error`.
std::optional<std::vector<kirvo::ScriptToken>> readKeys(const std::string& path,
                                                        std::string& error) {
  auto text = readText(path);
  if (!text) {
    error = "cannot read the key script " + path;
    return std::nullopt;
  }
  kirvo::KeyScript script = kirvo::parseKeyScript(*text);
  if (!script.error.empty()) {
    error = "key script " + path + ", " + script.error;
    return std::nullopt;
  }
  return std::move(script.tokens);
}

// The keys of the script, typed ahead on a terminal or a window (snapshots have no meaning
// there); true with none when there is no script.
[[maybe_unused]] bool typedAhead(const std::string& path, std::vector<kirvo::Key>& keys,
                                 std::string& error) {
  if (path.empty()) return true;
  auto tokens = readKeys(path, error);
  if (!tokens) return false;
  for (const auto& t : *tokens)
    if (const kirvo::Key* k = std::get_if<kirvo::Key>(&t)) keys.push_back(*k);
  return true;
}

// One run of the program on a front end; `atEnd` sees the machine after a normal end.
int runProgram(kirvo::FrontEnd& frontEnd, kirvo::Clock& clock, kirvo::DosFiles& files,
               const Options& o, const std::function<void(kirvo::Machine&)>& atEnd = {}) {
  kirvo::Machine machine(frontEnd, clock, files);
  machine.setInstalledAdapter(kirvo::adapterFromName(std::getenv("KIRVO_ADAPTER")));
  if (!o.soundLog.empty() && !machine.openSoundLog(o.soundLog))
    return usageError("cannot write the sound log " + o.soundLog);
  kirvo::runKirvo(machine, o.tail);
  if (atEnd) atEnd(machine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name, std::string& into) {
      std::string eq = std::string(name) + "=";
      if (a.rfind(eq, 0) == 0) {
        into = a.substr(eq.size());
        return true;
      }
      if (a == name) {
        if (i + 1 >= argc) throw std::string(name) + " needs a value";
        into = argv[++i];
        return true;
      }
      return false;
    };
    try {
      if (a == "--help" || a == "-h") {
        std::cout << kUsage;
        return 0;
      }
      if (value("--frontend", o.frontend) || value("--keys", o.keysFile) ||
          value("--snap-dir", o.snapDir) || value("--sound-log", o.soundLog) ||
          value("--today", o.today))
        continue;
    } catch (const std::string& e) {
      return usageError(e);
    }
    if (a.rfind("--", 0) == 0) return usageError("unknown option " + a);
    if (!o.tail.empty()) o.tail += ' ';
    o.tail += a;
  }
  if (o.today.empty()) {
    if (const char* env = std::getenv("KIRVO_TODAY")) o.today = env;
  }
  std::optional<kirvo::Date> today;
  if (!o.today.empty()) {
    today = kirvo::parseDate(o.today.c_str());
    if (!today) return usageError("--today wants a date MM/DD/YYYY, not " + o.today);
  }
  if (o.frontend.empty()) o.frontend = o.keysFile.empty() ? "terminal" : "headless";

  std::error_code ec;
  kirvo::DosFiles files(std::filesystem::current_path(ec));
  std::unique_ptr<kirvo::Clock> clock;
  if (today || o.frontend == "headless")
    clock = std::make_unique<kirvo::VirtualClock>(today.value_or(kirvo::RealClock().today()));
  else
    clock = std::make_unique<kirvo::RealClock>();

  if (o.frontend == "headless") {
    if (o.keysFile.empty()) return usageError("the headless front end needs --keys FILE");
    std::string error;
    auto tokens = readKeys(o.keysFile, error);
    if (!tokens) return usageError(error);
    if (!o.snapDir.empty()) {
      std::error_code made;
      std::filesystem::create_directories(o.snapDir, made);
      if (!std::filesystem::is_directory(o.snapDir, made))
        return usageError("cannot make the snapshot directory " + o.snapDir);
    }
    kirvo::HeadlessFrontEnd frontEnd(std::move(*tokens), o.snapDir);
    try {
      return runProgram(frontEnd, *clock, files, o,
                        [&](kirvo::Machine& m) { frontEnd.writeFinal(m.display()); });
    } catch (const kirvo::ScriptEnded&) {
      return 0;
    } catch (const kirvo::SnapshotFailed& e) {
      std::cerr << "kirvo: " << e.what() << "\n";
      return 2;
    }
  }
#ifdef KIRVO_HAVE_WINDOW
  if (o.frontend == "window") {
    std::vector<kirvo::Key> typeAhead;
    std::string error;
    if (!typedAhead(o.keysFile, typeAhead, error)) return usageError(error);
    try {
      kirvo::WindowFrontEnd frontEnd;
      frontEnd.typeAhead(typeAhead);
      return runProgram(frontEnd, *clock, files, o);
    } catch (const kirvo::WindowClosed&) {
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "kirvo: " << e.what() << "\n";
      return 1;
    }
  }
#endif
#ifdef KIRVO_HAVE_TERMINAL
  if (o.frontend == "terminal") {
    std::vector<kirvo::Key> typeAhead;
    std::string error;
    if (!typedAhead(o.keysFile, typeAhead, error)) return usageError(error);
    try {
      auto frontEnd = kirvo::makeTerminalFrontEnd(typeAhead);
      try {
        return runProgram(*frontEnd, *clock, files, o);
      } catch (const kirvo::TerminalSignal& s) {
        frontEnd.reset();
        return 128 + s.signal;
      }
    } catch (const std::exception& e) {
      std::cerr << "kirvo: " << e.what() << "\n";
      return 1;
    }
  }
#endif
  return usageError("unknown front end " + o.frontend);
}
