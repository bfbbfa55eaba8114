// kirvo [/M] [/S] [--frontend=terminal|headless|window] [--keys FILE] [--snap-dir DIR]
//       [--sound-log FILE] [--today MM/DD/YYYY]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"
#include "shell/startup.h"

namespace {

constexpr const char* kUsage =
    "usage: kirvo [/M] [/S] [--frontend=terminal|headless|window] [options]\n"
    "  /M                 monochrome colours for this run\n"
    "  /S                 leave out the title drawing\n"
    "  --frontend=NAME    terminal (default on a terminal), headless or window\n"
    "  --keys FILE        headless: the key script (\"-\" for standard input);\n"
    "                     window: keys typed ahead\n"
    "  --snap-dir DIR     headless: where SNAP and the final snapshot are written\n"
    "  --sound-log FILE   one line per sound: \"beep\" or \"tone HZ TICKS\"\n"
    "  --today MM/DD/YYYY fix today's date; all waits become virtual (also KIRVO_TODAY)\n";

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

std::optional<std::string> readScript(const std::string& path) {
  if (path == "-") {
    return std::string((std::istreambuf_iterator<char>(std::cin)),
                       std::istreambuf_iterator<char>());
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

  const kirvo::Adapter adapter = kirvo::adapterFromName(std::getenv("KIRVO_ADAPTER"));
  std::error_code ec;
  kirvo::DosFiles files(std::filesystem::current_path(ec));

  if (o.frontend == "headless") {
    if (o.keysFile.empty()) return usageError("the headless front end needs --keys FILE");
    auto text = readScript(o.keysFile);
    if (!text) return usageError("cannot read the key script " + o.keysFile);
    kirvo::KeyScript script = kirvo::parseKeyScript(*text);
    if (!script.error.empty()) return usageError("key script " + o.keysFile + ", " + script.error);
    kirvo::HeadlessFrontEnd frontEnd(std::move(script.tokens), o.snapDir);
    kirvo::VirtualClock clock(today.value_or(kirvo::RealClock().today()));
    kirvo::Machine machine(frontEnd, clock, files);
    machine.setInstalledAdapter(adapter);
    if (!o.soundLog.empty() && !machine.openSoundLog(o.soundLog))
      return usageError("cannot write the sound log " + o.soundLog);
    try {
      kirvo::runKirvo(machine, o.tail);
      frontEnd.writeFinal(machine.display());
    } catch (const kirvo::ScriptEnded&) {
    }
    return 0;
  }
  if (o.frontend != "terminal" && o.frontend != "window")
    return usageError("unknown front end " + o.frontend);
  std::vector<kirvo::Key> typeAhead;
  if (o.frontend == "window" && !o.keysFile.empty()) {
    auto text = readScript(o.keysFile);
    if (!text) return usageError("cannot read the key script " + o.keysFile);
    kirvo::KeyScript script = kirvo::parseKeyScript(*text);
    if (!script.error.empty()) return usageError("key script " + o.keysFile + ", " + script.error);
    for (const auto& t : script.tokens)
      if (const kirvo::Key* k = std::get_if<kirvo::Key>(&t)) typeAhead.push_back(*k);
  }

  std::unique_ptr<kirvo::Clock> clock;
  if (today)
    clock = std::make_unique<kirvo::VirtualClock>(*today);
  else
    clock = std::make_unique<kirvo::RealClock>();
  if (o.frontend == "window") {
    try {
      kirvo::WindowFrontEnd frontEnd;
      frontEnd.typeAhead(typeAhead);
      kirvo::Machine machine(frontEnd, *clock, files);
      machine.setInstalledAdapter(adapter);
      if (!o.soundLog.empty() && !machine.openSoundLog(o.soundLog))
        throw std::runtime_error("cannot write the sound log " + o.soundLog);
      kirvo::runKirvo(machine, o.tail);
    } catch (const kirvo::WindowClosed&) {
    } catch (const std::exception& e) {
      std::cerr << "kirvo: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  try {
    auto frontEnd = kirvo::makeTerminalFrontEnd();
    kirvo::Machine machine(*frontEnd, *clock, files);
    machine.setInstalledAdapter(adapter);
    if (!o.soundLog.empty() && !machine.openSoundLog(o.soundLog))
      throw std::runtime_error("cannot write the sound log " + o.soundLog);
    try {
      kirvo::runKirvo(machine, o.tail);
    } catch (const kirvo::TerminalSignal& s) {
      frontEnd.reset();
      return 128 + s.signal;
    }
  } catch (const std::exception& e) {
    std::cerr << "kirvo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
