// kirvo [/M] [/S] [--frontend=terminal|headless|window] [--keys FILE] [--snap-dir DIR]
//       [--sound-log FILE] [--today MM/DD/YYYY] (options as --name VALUE or --name=VALUE)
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
#include "platform/commandline.h"
#include "platform/dosfiles.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/hostconfig.h"
#include "platform/interactive.h"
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
    "  --frontend=NAME    terminal (the default when standard input and output are a\n"
    "                     terminal), headless (the default otherwise) or window\n"
    "  --keys FILE        headless: the key script (\"-\" for standard input);\n"
    "                     window, terminal: keys typed ahead\n"
    "  --snap-dir DIR     headless: where SNAP and the final snapshot are written\n"
    "  --sound-log FILE   one line per sound: \"beep\" or \"tone HZ TICKS\"\n"
    "  --today MM/DD/YYYY fix today's date; all waits become virtual (also KIRVO_TODAY)\n"
    "  -h, --help         this text\n"
    "  --version          the program's version\n"
    "environment: KIRVO_GRAPHICS=sixel|kitty|blocks chooses how the terminal shows graphics\n"
    "  (sixel or kitty images, or coloured half blocks; asked of the terminal otherwise)\n";

struct Options {
  std::string tail;
  std::string frontend;
  std::string keysFile;
  std::string snapDir;
  std::string soundLog;
  std::string today;
  std::optional<kirvo::Date> todayDate;
  bool frontendGiven = false;
  kirvo::HostConfig host;  // the environment, as the machine and the front ends take it
};

int usageError(const std::string& what) {
  std::cerr << "kirvo: " << what << "\nTry 'kirvo --help'.\n";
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
  kirvo::Machine machine(frontEnd, clock, files, o.host);
  machine.setInstalledAdapter(kirvo::adapterFromName(std::getenv("KIRVO_ADAPTER")));
  if (!o.soundLog.empty() && !machine.openSoundLog(o.soundLog))
    return usageError("cannot write the sound log " + o.soundLog);
  kirvo::runKirvo(machine, o.tail);
  if (atEnd) atEnd(machine);
  return 0;
}

// The command line as options; `error` says what is wrong with it, when anything is.
struct ParsedOptions {
  Options options;
  bool help = false;
  bool version = false;
  std::string error;
};

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions r;
  Options& o = r.options;
  const kirvo::CommandLine line = kirvo::readCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), {{"help", 'h'},
                                                        {"version"},
                                                        {"frontend", 0, true},
                                                        {"keys", 0, true},
                                                        {"snap-dir", 0, true},
                                                        {"sound-log", 0, true},
                                                        {"today", 0, true}});
  for (const kirvo::CommandOption& opt : line.options) {
    if (opt.name == "help") r.help = true;
    if (opt.name == "version") r.version = true;
    if (opt.name == "frontend") o.frontend = opt.value;
    if (opt.name == "keys") o.keysFile = opt.value;
    if (opt.name == "snap-dir") o.snapDir = opt.value;
    if (opt.name == "sound-log") o.soundLog = opt.value;
    if (opt.name == "today") o.today = opt.value;
  }
  if (r.help || r.version) return r;
  if (!line.error.empty()) {
    r.error = line.error;
    return r;
  }
  for (const std::string& a : line.operands) {
    if (!o.tail.empty()) o.tail += ' ';
    o.tail += a;
  }
  if (o.today.empty()) {
    if (const char* env = std::getenv("KIRVO_TODAY")) o.today = env;
  }
  // The environment, read here once: the machine and the front ends are handed what they need.
  o.host = kirvo::readHostConfig(std::getenv);
  if (!o.today.empty()) {
    o.todayDate = kirvo::parseDate(o.today.c_str());
    if (!o.todayDate) r.error = "--today wants a date MM/DD/YYYY, not " + o.today;
  }
  // The terminal when there is one to run in; scripts without one run headless.
  o.frontendGiven = !o.frontend.empty();
  if (!o.frontendGiven) o.frontend = kirvo::startedInTerminal() ? "terminal" : "headless";
  return r;
}

int runHeadless(kirvo::Clock& clock, kirvo::DosFiles& files, const Options& o) {
  if (o.keysFile.empty())
    return usageError(o.frontendGiven ? "the headless front end needs --keys FILE"
                                      : "standard input and output are not a terminal: give "
                                        "--keys FILE to run headless");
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
    return runProgram(frontEnd, clock, files, o,
                      [&](kirvo::Machine& m) { frontEnd.writeFinal(m.display()); });
  } catch (const kirvo::ScriptEnded&) {
    return 0;
  } catch (const kirvo::SnapshotFailed& e) {
    std::cerr << "kirvo: " << e.what() << "\n";
    return 2;
  }
}

#ifdef KIRVO_HAVE_WINDOW
int runWindow(kirvo::Clock& clock, kirvo::DosFiles& files, const Options& o) {
  std::vector<kirvo::Key> typeAhead;
  std::string error;
  if (!typedAhead(o.keysFile, typeAhead, error)) return usageError(error);
  try {
    kirvo::WindowFrontEnd frontEnd;
    frontEnd.typeAhead(typeAhead);
    return runProgram(frontEnd, clock, files, o);
  } catch (const kirvo::WindowClosed&) {
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "kirvo: " << e.what() << "\n";
    return 1;
  }
}
#endif

#ifdef KIRVO_HAVE_TERMINAL
int runTerminal(kirvo::Clock& clock, kirvo::DosFiles& files, const Options& o) {
  std::vector<kirvo::Key> typeAhead;
  std::string error;
  if (!typedAhead(o.keysFile, typeAhead, error)) return usageError(error);
  try {
    auto frontEnd = kirvo::makeTerminalFrontEnd(clock, o.host, typeAhead);
    try {
      return runProgram(*frontEnd, clock, files, o);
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

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = parseOptions(argc, argv);
  if (parsed.help) {
    std::cout << kUsage;
    return 0;
  }
  if (parsed.version) {
    std::cout << "kirvo " KIRVO_VERSION "\n";
    return 0;
  }
  if (!parsed.error.empty()) return usageError(parsed.error);
  const Options& o = parsed.options;

  std::error_code ec;
  kirvo::DosFiles files(std::filesystem::current_path(ec));
  std::unique_ptr<kirvo::Clock> clock;
  if (o.todayDate || o.frontend == "headless")
    clock = std::make_unique<kirvo::VirtualClock>(o.todayDate.value_or(kirvo::RealClock().today()));
  else
    clock = std::make_unique<kirvo::RealClock>();

  if (o.frontend == "headless") return runHeadless(*clock, files, o);
#ifdef KIRVO_HAVE_WINDOW
  if (o.frontend == "window") return runWindow(*clock, files, o);
#endif
#ifdef KIRVO_HAVE_TERMINAL
  if (o.frontend == "terminal") return runTerminal(*clock, files, o);
#endif
  return usageError("unknown front end " + o.frontend);
}
