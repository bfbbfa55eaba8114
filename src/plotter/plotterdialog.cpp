#include "plotter/plotterdialog.h"

#include <optional>
#include <string>

#include "model/forecast.h"
#include "model/forecastmath.h"
#include "model/stormfile.h"
#include "plotter/devicetable.h"
#include "plotter/hpgl.h"
#include "tui/fastprt.h"
#include "tui/fentry.h"
#include "tui/makew.h"
#include "tui/row25m.h"

namespace kirvo {

namespace {

const char* const kCancelMessage = "PLOT CANCELLED...PLEASE WAIT";
const char* const kPortFailedMessage =
    "Plotter Not Responding...Plot Ended.  Press any Key to Continue";
const char* const kFileFailedMessage =
    "Plot File Could Not Be Written...Plot Ended.  Press any Key to Continue";

// The plot as it goes out through an open port, with F9 and the pen-change prompts on the
// screen of the program.
class PortPlot : public PlotOutput {
 public:
  // The program and the port outlive the plot.
  // The plotting screen is shown before the first byte goes out, and F9 may end a write that
  // waits on a plotter that stopped reading.
  PortPlot(Program& p, const StormFileList& storms, StormTrack& tracks, OutputPort& port)
      : p_(p), storms_(storms), tracks_(tracks), port_(port) {
    p_.machine.checkPoint();
    port_.setInterrupt([this] {
      p_.machine.checkPoint();
      return abortPending_;
    });
    Events& e = p_.machine.events();
    cancelKey_.emplace(e, Event::F9, [this] { cancel(); });
    e.arm(Event::F9);
  }

  bool send(std::string_view line) override {
    writing_ = true;
    const bool sent = port_.write(line);
    writing_ = false;
    // A cancel that ended this write: the abort follows, and the plot ends at its next check.
    if (abortPending_) {
      abortPending_ = false;
      port_.write(kAbortLine);
      return true;
    }
    return sent;
  }

  bool cancelled() override {
    p_.machine.checkPoint();
    return plotCancelled_ == 1;
  }

  void penChange(std::string_view message, bool secondBeep) override {
    p_.machine.beep();
    ROW25M(p_.screen, message, 15, p_.ct(role::Window));
    if (secondBeep) p_.machine.beep();
    p_.machine.waitKey();
    ROW25M(p_.screen, "  ", p_.ct(role::ScreenBackground), p_.ct(role::ScreenBackground));
  }

  PlotStorm storm(int k) override {
    StormTrack& t = tracks_;
    if (k > 3) loadTrackSlot(p_.files, p_.settings, storms_, t, k);
    PlotStorm st{p_.settings.stormSlots[static_cast<size_t>(std::min(k, 4)) - 1], {}};
    const auto [first, last] = trackSlotPoints(t, k);
    for (int i = first; i <= last; ++i) st.points.push_back(t.point[static_cast<size_t>(i)]);
    if (!st.points.empty()) {
      st.forecast = loadForecast(p_.files, p_.settings, st.name);
      if (st.forecast && !forecastIsCurrent(*st.forecast, st.points.back(), p_.settings.timeZone))
        st.forecast.reset();
    }
    return st;
  }

 private:
  // The F9 handler: the plotter drops what it has buffered; the plot stops at its next check.
  // During a write the abort waits until that write has given up.
  void cancel() {
    ROW25M(p_.screen, kCancelMessage, 15, p_.ct(role::Window));
    if (writing_)
      abortPending_ = true;
    else
      port_.write(kAbortLine);
    plotCancelled_ = 1;
  }

  Program& p_;
  const StormFileList& storms_;
  StormTrack& tracks_;
  OutputPort& port_;
  int16_t plotCancelled_ = 0;
  bool writing_ = false;
  bool abortPending_ = false;
  std::optional<ScopedHandler> cancelKey_;
};

// A one-letter answer field in the dialog's colours; the typed letter comes back upper case.
std::string answer(Program& p, int row, int column, const char* defaultText) {
  FieldEntry f;
  f.row = row;
  f.column = column;
  f.length = 1;
  f.type = "U";
  f.hasDefault = 1;
  f.defaultText = defaultText;
  f.fg = 7;
  f.bg = p.ct(role::Window);
  f.fg2 = 7;
  FENTRY(p.machine, f);
  std::string result = f.result;
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

bool askToPlot(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {9, 15, 14, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRT(s, " *** HP PLOTTER PLOT *** ", 8, 28, p.ct(role::Heading));
  FASTPRTR(s, "Do you want to plot the map on", 11, 53, p.ct(role::Prompt));
  FASTPRTR(s, "your Hewlett Packard Plotter? (Y/N)", 12, 53, p.ct(role::Prompt));
  return answer(p, 12, 56, "N") == "Y";
}

std::string askPaperSize(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {9, 15, 15, 65}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRT(s, " *** HP PLOTTER PAPER SIZE *** ", 8, 26, p.ct(role::Heading));
  FASTPRT(s, "Do you want to plot the map on:", 11, 24, p.ct(role::Prompt));
  FASTPRT(s, "A Size Paper (8.5\" x 11\") or", 12, 24, p.ct(role::Prompt));
  FASTPRT(s, "B Size Paper (11\" x 17\")? (A/B)", 13, 24, p.ct(role::Prompt));
  return answer(p, 13, 56, "A");
}

// One instruction line: the pen's name in its own colour between the two texts.
void penLine(Program& p, int row, const char* before, const char* pen, int penColour,
             const char* after) {
  TextScreen& s = p.screen;
  s.locate(row, 15);
  s.setColor(p.ct(role::ScreenBackground), p.ct(role::ScreenText));
  s.print(before);
  s.setColor(penColour, p.ct(role::ScreenText));
  s.print(pen);
  s.setColor(p.ct(role::ScreenBackground), p.ct(role::ScreenText));
  s.print(after);
}

void plainLine(Program& p, int row, const char* text) {
  p.screen.locate(row, 15);
  p.screen.setColor(p.ct(role::ScreenBackground), p.ct(role::ScreenText));
  p.screen.print(text);
}

void showPenSetup(Program& p, PenSet pens) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {5, 13, 17, 67}, kFramedWindow, p.ct(role::Window), 7);
  FASTPRT(s, " *** HP PLOTTER SETUP *** ", 4, 28, p.ct(role::Heading));
  penLine(p, 7, "(1) Install a", " Black Pen ", p.ct(role::PenBlack), "in pen position 1");
  penLine(p, 9, "(2) Install a", " Red Pen ", p.ct(role::PenRed), "in pen position 2");
  if (pens == PenSet::TwoPens) {
    plainLine(p, 11, "(3) Load sheet of Paper, if necessary");
  } else {
    penLine(p, 11, "(3) Install a", " Green Pen ", p.ct(role::PenGreen), "in pen position 3");
    plainLine(p, 13,
              pens == PenSet::FourPens ? "(4) Install an Orange Pen in Pen Position 4"
                                       : "(4) Install Orange, Blue, & Purple pens in 4, 5, & 6");
    plainLine(p, 15, "(5) Load sheet of Paper, if necessary");
  }
  ROW25M(s, kContinuePrompt, 15, p.ct(role::Window));
  p.machine.waitKey();
}

void showPlotting(Program& p) {
  TextScreen& s = p.screen;
  p.clearScreen();
  MAKEW(s, {7, 15, 13, 65}, {FrameStyle::Single, true, true}, p.ct(role::Window), 7);
  FASTPRTC(s, "Plotting....Please Wait", 10, p.ct(role::WaitNotice));
  FASTPRT(s, " <F9> CANCEL ", 24, 5, p.ct(role::Emphasis));
}

void showOpenFailure(Program& p) {
  TextScreen& s = p.screen;
  MAKEW(s, {7, 15, 14, 65}, kFramedWindow, 15, p.ct(role::Window));
  FASTPRT(s, "Error Opening COM Port!", 9, 24, p.ct(role::Heading));
  FASTPRT(s, "Check Plotter and", 10, 24, p.ct(role::Heading));
  FASTPRT(s, kContinuePrompt, 11, 24, p.ct(role::Heading));
  p.machine.waitKey();
}

}  // namespace

std::unique_ptr<OutputPort> openPlotterOutput(Program& p) {
  const Settings& s = p.settings;
  if (s.plotterPort == "FILE") {
    if (s.plotFileName.empty()) return nullptr;
    return openReplacingFile(p.files.resolve(s.plotFileName).string());
  }
  return openPort(s.plotterPort, p.machine.portDevices());
}

PlotRun plotMapAndTracks(Program& p, const StormFileList& storms, int16_t nStorms,
                         StormTrack& tracks, const PlotterOpener& open) {
  std::unique_ptr<OutputPort> port = open(p);
  if (!port) return PlotRun::OpenFailed;
  BaseMapCoastline& coast = p.coastline;
  if (!coast.table.read) {
    coast.reader.readThrough(kCoastlineEntries);
    coast.table.read = true;
  }
  PlotEnd end;
  {
    PortPlot plot(p, storms, tracks, *port);
    end = writePlot(p.settings, p.paperSize, nStorms, coast.table, plot);
    // A cancelled plot is whole too: its end sequence went out.
    if ((end == PlotEnd::Finished || end == PlotEnd::Cancelled) && !port->commit())
      end = PlotEnd::OutputFailed;
    port.reset();
    p.machine.events().disarm(Event::F9);
  }
  // Keys typed while the plot went out (at a plotter that stopped, say) answer nothing after.
  p.machine.discardTypedKeys();
  if (end == PlotEnd::NotStarted) return PlotRun::OpenFailed;
  p.machine.beep();
  if (end == PlotEnd::OutputFailed) {
    ROW25M(p.screen, p.settings.plotterPort == "FILE" ? kFileFailedMessage : kPortFailedMessage, 15,
           p.ct(role::Window));
    p.machine.beep();
    p.machine.waitKey();
  }
  return PlotRun::Sent;
}

void plotterDialog(Program& p, const StormFileList& storms, int16_t nStorms, StormTrack& tracks) {
  plotterDialog(p, storms, nStorms, tracks, openPlotterOutput);
}

void plotterDialog(Program& p, const StormFileList& storms, int16_t nStorms, StormTrack& tracks,
                   const PlotterOpener& open) {
  const PlotterModel& model = plotterModel(p.settings.plotterType);
  for (;;) {
    if (!askToPlot(p)) return;
    if (model.asksPaperSize) p.paperSize = askPaperSize(p);
    if (p.settings.plotterPort != "FILE") showPenSetup(p, model.pens);
    showPlotting(p);
    if (plotMapAndTracks(p, storms, nStorms, tracks, open) == PlotRun::Sent) return;
    showOpenFailure(p);
  }
}

}  // namespace kirvo
