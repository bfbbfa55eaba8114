#include "shell/startup.h"

#include <cctype>

#include "app/errorwindow.h"
#include "app/program.h"
#include "model/cityfile.h"
#include "model/settings.h"
#include "platform/dosfiles.h"
#include "platform/shipped.h"
#include "shell/help.h"
#include "shell/mainmenu.h"
#include "shell/title.h"
#include "tui/winstore.h"

namespace kirvo {

bool hasSwitch(std::string_view tail, char letter) {
  for (size_t i = 0; i + 1 < tail.size(); ++i)
    if (tail[i] == '/' && std::toupper(static_cast<unsigned char>(tail[i + 1])) ==
                              std::toupper(static_cast<unsigned char>(letter)))
      return true;
  return false;
}

namespace {

// A first start in an empty directory finds the help and city files there, as it finds the
// defaults file; files the user already has are never replaced. The copy is made whole or
// not at all, so a full disk leaves no file cut short that a later start would keep.
void installShippedFiles(Program& p) {
  for (const char* name : {kHelpFileName, kCityFileName}) {
    if (p.files.exists(name)) continue;
    if (auto bytes = readShippedFile(p.machine.dataDir(), name)) p.files.rewrite(name, *bytes);
  }
}

// The files a rewrite of the program replaces: their temporaries are the program's own.
bool isRewrittenFile(std::string_view name) {
  for (const char* own : {kDefaultsFileName, kCityFileName, kHelpFileName, "MATCH.DAT"})
    if (sameIgnoringCase(name, own)) return true;
  // Plot files too: a plot goes out through a temporary beside its file.
  return dosWildcardMatch("*.'*", name) || dosWildcardMatch("*.PLT", name);
}

// A rewrite killed midway leaves its temporary file; one process runs at a time, so at start
// every such file is stale.
void removeStaleRewrites(Program& p) {
  p.files.removeStaleRewrites("", isRewrittenFile);
  if (!p.settings.stormFilesPath.empty())
    p.files.removeStaleRewrites(p.settings.stormFilesPath, isRewrittenFile);
}

// The graphics mode of the title screen by adapterType, lowered from "VGA" to "EGA" to "CGA"
// while the machine lacks it. False when not even the 320 x 200 mode can be set.
bool setTitleMode(Program& p) {
  std::string& adapter = p.settings.adapterType;
  for (;;) {
    VideoMode mode = adapter == "VGA"   ? VideoMode::Vga640x480
                     : adapter == "EGA" ? VideoMode::Ega640x350
                                        : VideoMode::Cga320x200;
    if (p.machine.setMode(mode)) return true;
    if (adapter == "VGA")
      adapter = "EGA";
    else if (adapter == "EGA")
      adapter = "CGA";
    else
      return false;
  }
}

// The defaults file could not be read: the settings in it may be wanted again.
void showSettingsKept(Program& p, const std::string& keptAs) {
  p.clearScreen();
  showErrorWindow(p, "Defaults File KIRVO6.DFT Could Not Be Read!", "It is kept as " + keptAs + ";",
                  "the built-in defaults are used.");
}

// A storm slot that names no storm file of the storm files path is not followed.
void showStormSlotEmptied(Program& p) {
  p.clearScreen();
  showErrorWindow(p, "Defaults File KIRVO6.DFT Could Not Be Read!",
                  "A storm in it is no plain storm file name;", "it is left out.");
}

void noGraphicsEnd(Program& p) {
  p.machine.setTextMode();
  p.screen.setColor(7, 0);
  p.screen.clear();
  p.screen.print("KIRVO needs a CGA, EGA or VGA graphics adapter; none was found.");
  p.screen.newLine();
  p.screen.print(kContinuePrompt);
  p.machine.beep();
  p.machine.waitKey();
  p.screen.clear();
}

}  // namespace

void runKirvo(Machine& machine, std::string_view commandTail) {
  Program program(machine);
  if (startProgram(program, commandTail)) showMainMenu(program);
}

bool startProgram(Program& program, std::string_view commandTail) {
  Machine& machine = program.machine;
  installShippedFiles(program);

  WINSTORE(program.screen, 0, &program.windowStore, winstore::kInit, 0, 0, 0, 0, 0, 2, 8100);
  WINSTORE(program.screen, program.windowStore, winstore::kSave, kWholeScreen, 1);

  const SettingsLoad load = loadSettings(program.files, program.settings);
  removeStaleRewrites(program);
  if (hasSwitch(commandTail, 'M')) program.settings.monitorType = "MONOCHROME";
  const int16_t startupOptionS = hasSwitch(commandTail, 'S') ? 1 : 0;
  applyMonitorColors(program.settings, program.colors);

  if (!setTitleMode(program)) {
    noGraphicsEnd(program);
    return false;
  }
  showTitleScreen(program, startupOptionS);
  // Left out with /S, the title costs a slow terminal nothing either.
  if (startupOptionS) machine.passOverGraphics();

  program.palette = builtInPalette();

  // The second load brings back what /M changed in memory: the switch colours this run's text
  // screens only.
  loadSettings(program.files, program.settings);
  machine.wait(3.0);
  // Every screen after the title is a text screen.
  machine.setTextMode();
  if (!load.keptAs.empty()) showSettingsKept(program, load.keptAs);
  if (load.badStormSlot) showStormSlotEmptied(program);
  // Armed only now: the help is a text screen, and over the graphics title nobody would see
  // it. An F1 typed earlier waits for the first screen, which has a topic.
  machine.events().setHandler(Event::F1, [&program] { showHelp(program, program.helpTopic); });
  machine.events().arm(Event::F1);
  return true;
}

}  // namespace kirvo
