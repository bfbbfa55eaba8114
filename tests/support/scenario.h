// Runs the whole program in-process on the headless front end in a temporary directory, with
// a key script as the headless command line takes it, and reads back what it left.
#pragma once

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#include "platform/shipped.h"
#include "shell/startup.h"
#include "support/tempdir.h"

namespace kirvo::test {

// One text-mode snapshot: 25 rows of UTF-8 text and 25 rows of attribute hex digits.
struct Snapshot {
  std::vector<std::string> text;  // UTF-8, one element per row
  std::vector<std::string> attr;  // 160 hex digits per row

  // The code page 437 bytes of `length` cells from 1-based (row, col).
  std::string bytes(int row, int col, int length) const {
    std::u32string r = decodeUtf8(text.at(static_cast<size_t>(row - 1)));
    std::string out;
    for (int c = col; c < col + length && c <= static_cast<int>(r.size()); ++c) {
      int b = utf8ToCp437(r[static_cast<size_t>(c - 1)]);
      out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
  }
  // The same cells as UTF-8, for comparing with texts as they look.
  std::string cells(int row, int col, int length) const {
    return cp437ToUtf8(bytes(row, col, length));
  }

  // The attribute byte of the cell at 1-based (row, col).
  int attribute(int row, int col) const {
    return std::stoi(
        attr.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(col - 1) * 2, 2), nullptr,
        16);
  }
};

class Scenario {
 public:
  // Runs the program with the script; the directory keeps its files between runs.
  void run(const std::string& script, const std::string& tail = "", Date today = Date{1, 1, 1990}) {
    execute(script, today, [&](Machine& m) { runKirvo(m, tail); });
  }

  // Runs one screen after start-up in place of the main menu.
  void runScreen(const std::string& script, const std::function<void(Program&)>& screen,
                 Date today = Date{1, 1, 1990}) {
    execute(script, today, [&](Machine& m) {
      Program program(m);
      startProgram(program, "");
      screen(program);
    });
  }

  Snapshot snap(const std::string& name) const {
    Snapshot s;
    s.text = lines(name + ".txt");
    s.attr = lines(name + ".attr");
    return s;
  }
  std::vector<std::string> sounds() const { return lines("sound.log"); }
  // Everything printed during the run.
  std::string printed() const { return snaps.read("printer.out"); }
  std::string file(const std::string& name) const { return dir.read(name); }

  TempDir dir;                                       // the program's working directory
  TempDir snaps;                                     // snapshots and the sound log
  std::filesystem::path dataDir = shippedDataDir();  // where shipped files are copied from
  HostConfig host;     // the host the machine is given (its data directory is dataDir)
  bool ended = false;  // the program returned to DOS by itself

 private:
  std::filesystem::path snapDir() const { return snaps.path(); }

  void execute(const std::string& script, Date today, const std::function<void(Machine&)>& body) {
    KeyScript parsed = parseKeyScript(script);
    if (!parsed.error.empty()) throw std::runtime_error("bad key script: " + parsed.error);
    HeadlessFrontEnd frontEnd(std::move(parsed.tokens), snapDir());
    VirtualClock clock(today);
    HostConfig given = host;
    given.dataDir = dataDir.string();
    Machine machine(frontEnd, clock, DosFiles(dir.path()), given);
    machine.openSoundLog((snaps.path() / "sound.log").string());
    machine.setPrinterDestination((snaps.path() / "printer.out").string());
    try {
      body(machine);
      frontEnd.writeFinal(machine.display());
      ended = true;
    } catch (const ScriptEnded&) {
      ended = false;
    }
  }
  std::vector<std::string> lines(const std::string& name) const {
    std::istringstream in(snaps.read(name));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

}  // namespace kirvo::test
