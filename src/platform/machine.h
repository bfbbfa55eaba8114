// The machine the program runs on: display, keyboard with its events, clock, sound and files.
// One is made in main and handed by reference to the program; nothing above the platform
// layer reaches the host in any other way.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dosfiles.h"
#include "platform/events.h"
#include "platform/frontend.h"
#include "platform/hostconfig.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/shipped.h"

namespace kirvo {

class Machine {
 public:
  // The front end and the clock must outlive the machine. `host` says where the shipped
  // files are, where print jobs go and which devices the ports are.
  Machine(FrontEnd& frontEnd, Clock& clock, DosFiles files, HostConfig host = {});

  Display& display() { return display_; }
  TextScreen& text() { return display_.text; }
  Events& events() { return events_; }
  Clock& clock() { return clock_; }
  DosFiles& files() { return files_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The host devices of the ports, by port name.
  const std::map<std::string, std::string>& portDevices() const { return host_.ports; }
  // Where print jobs go (see Printer); as the host configuration says unless set.
  const std::string& printerDestination() const { return printerDestination_; }
  void setPrinterDestination(std::string d) { printerDestination_ = std::move(d); }

  // Switches to the 80 x 25 text mode (the text screen keeps its cells).
  void setTextMode() { display_.mode = VideoMode::Text80x25; }
  // Switches to a mode and clears it; false, with nothing changed, when the installed adapter
  // lacks the mode.
  bool setMode(VideoMode mode);
  GraphicsScreen& graphics() { return display_.graphics; }
  // The adapter in the machine; a VGA unless main says otherwise (KIRVO_ADAPTER).
  void setInstalledAdapter(Adapter a) { adapter_ = a; }

  // Waits for a key; F1/F9/F10 of armed events run their handlers meanwhile.
  Key waitKey();
  // The same, giving up (nullopt) as soon as `stop` holds, asked after every event delivered.
  std::optional<Key> waitKeyUntil(const std::function<bool()>& stop);
  // A key if one was typed, else nullopt, without waiting.
  std::optional<Key> pollKey();
  // Discards keys already typed.
  void discardTypedKeys() { frontEnd_.discardTypedKeys(); }
  // A point between two steps of long work: shows the display and delivers pending events.
  void checkPoint();
  // Waits `seconds` on the clock, at most kLongestWait; keys typed meanwhile stay typed. A
  // `stop` given ends the wait early as soon as it holds, asked after every event delivered
  // (a cancel key, say).
  static constexpr double kLongestWait = 3600;
  void wait(double seconds, const std::function<bool()>& stop = {});
  // The graphics screen now shown need not reach a slow display (see FrontEnd).
  void passOverGraphics() { frontEnd_.passOverGraphics(); }

  void beep();
  // A tone of `hz` lasting `ticks` clock ticks (18.2 a second).
  void tone(double hz, double ticks);

  // Writes one line per sound ("beep", "tone HZ TICKS") to this file from now on.
  bool openSoundLog(const std::string& path);

 private:
  FrontEnd& frontEnd_;
  Clock& clock_;
  DosFiles files_;
  HostConfig host_;
  std::filesystem::path dataDir_;
  std::string printerDestination_;
  Display display_;
  Adapter adapter_ = Adapter::Vga;
  Events events_;
  std::ofstream soundLog_;
};

}  // namespace kirvo
