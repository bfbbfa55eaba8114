#include "mapscreen/mapscreen.h"

#include <functional>
#include <optional>
#include <string>

#include "mapscreen/mapnotice.h"
#include "mapscreen/maprules.h"
#include "mapscreen/stormmap.h"
#include "plotter/plotterdialog.h"

namespace kirvo {

namespace {

constexpr double kFinishedHz = 1300;
constexpr double kFinishedTicks = 3;

void write(GraphicsScreen& g, int row, int col, const std::string& text) {
  g.locate(row, col);
  g.print(text);
}

// Sets the mode of adapterType, lowering the adapter with a notice while the machine lacks
// it. False when not even the 4-colour screen can be set.
bool setMapMode(Program& p, MapScreenSetup& setup) {
  std::string& adapter = p.settings.adapterType;
  for (;;) {
    setup = mapScreenSetup(adapter, p.settings.monitorType, p.colors);
    if (p.machine.setMode(setup.mode)) return true;
    if (adapter == "VGA") {
      showMapNotice(p, "VGA not Installed !", "EGA Substituted for VGA.");
      adapter = "EGA";
    } else if (adapter == "EGA") {
      showMapNotice(p, "EGA not Installed !", "CGA Substituted for EGA.");
      adapter = "CGA";
    } else {
      // No lesser adapter to fall back on: trying the same mode again would never end.
      showMapNotice(p, "", "");
      return false;
    }
  }
}

class PanAndZoom {
 public:
  PanAndZoom(Program& p, const MapScreenSetup& setup, MapVisit& visit)
      : p_(p), setup_(setup), visit_(visit), g_(p.machine.graphics()) {}

  void run();

 private:
  void keyHelpOn();
  void keyHelpOff();
  void redraw() {
    keyHelpOff();
    drawStormMap(p_, visit_);
  }

  Program& p_;
  const MapScreenSetup& setup_;
  MapVisit& visit_;
  GraphicsScreen& g_;
  std::optional<ScopedHandler> keyHelp_;  // F1 shows the keys, in place of the help viewer
};

void PanAndZoom::keyHelpOn() {
  Events& e = p_.machine.events();
  keyHelp_.emplace(e, Event::F1, [this] {
    write(g_, 3, 1, "   <END> Full Map, <Home> Default Map   ");
    write(g_, 4, 1, "   <PgUP> Zoom-IN, <PgDn> Zoom-OUT      ");
    write(g_, 5, 1, "   <Arrow Keys> PAN, <Return> Done      ");
  });
  e.arm(Event::F1);
}

void PanAndZoom::keyHelpOff() {
  if (!keyHelp_) return;
  p_.machine.events().disarm(Event::F1);
  keyHelp_.reset();
}

void PanAndZoom::run() {
  const bool cga = setup_.mode == VideoMode::Cga320x200;
  const std::string side(cga ? 5 : 25, ' ');
  write(g_, 1, 1, side + "===\x10 PAN & ZOOM ACTIVATED \x11===" + side);
  write(g_, setup_.messageRow + 1, 2, " <F1> HELP ");
  keyHelpOn();
  // F10 is a key like any other in here; it opens pan and zoom again once this one ends.
  Events& e = p_.machine.events();
  e.disarm(Event::F10);
  struct Rearm {
    Events& e;
    ~Rearm() { e.hold(Event::F10); }
  } rearm{e};
  MapView& view = p_.settings.mapWindow;
  Painter& pa = g_.painter();
  for (;;) {
    const PanZoomKey key = panZoomKeyOf(p_.machine.waitKey());
    switch (key) {
      case PanZoomKey::Enter:
        redraw();
        if (visit_.cancelled) return;
        p_.machine.tone(kFinishedHz, kFinishedTicks);
        return;
      case PanZoomKey::End:
        view = kFullView;
        redraw();
        return;
      case PanZoomKey::Home:
        view = homeView(p_.settings.defaultMap, view);
        redraw();
        if (visit_.cancelled) return;
        break;
      case PanZoomKey::Other:
        break;
      default: {
        const PanZoomStep step = panZoomStep(view, key);
        write(g_, setup_.messageRow, setup_.messageCol, step.label);
        if (!step.allowed) break;
        // Only the outline moves; the map under it stays until the next drawing.
        pa.box(view.left, view.top, view.right, view.bottom, 0);
        view = step.view;
        pa.box(view.left, view.top, view.right, view.bottom, p_.ct(role::CityMark));
        break;
      }
    }
  }
}

void leaveMapScreen(Program& p) {
  Machine& m = p.machine;
  m.events().disarm(Event::F10);
  m.setTextMode();
  m.events().arm(Event::F1);
}

}  // namespace

void applyMapScreenSetup(Program& p, const MapScreenSetup& setup, MapVisit& m) {
  GraphicsScreen& g = p.machine.graphics();
  if (setup.mode == VideoMode::Cga320x200) {
    g.setCgaColors(setup.cgaBackground, setup.cgaPalette);
  } else {
    for (int k = 0; k < 16; ++k)
      g.setPaletteEntry(k, p.palette[static_cast<size_t>(setup.paletteFirst + k)]);
  }
  m.symbolStoreWords = setup.symbolStoreWords;
  m.seeds = builtInLandSeeds();
  setLandSeedColours(m.seeds, setup.seedPalette);
  m.baseMap.rows = setup.rows;
  m.baseMap.cols = setup.cols;
  m.baseMap.gridColour = setup.gridColour;
  m.baseMap.cityColour = p.colors[role::CityMark];
  m.trackColors = setup.trackColors;
  m.trackStyles = setup.trackStyles;
}

void prepareMapScreen(Program& p, MapVisit& visit) {
  Machine& m = p.machine;
  MapScreenSetup setup;
  if (!setMapMode(p, setup)) {
    leaveMapScreen(p);
    return;
  }
  applyMapScreenSetup(p, setup, visit);
  visit.tracksKept = 0;

  Events& e = m.events();
  const ScopedHandler panAndZoom(e, Event::F10,
                                 [&p, &setup, &visit] { PanAndZoom(p, setup, visit).run(); });
  e.arm(Event::F10);
  // A press during the drawing is remembered and acted on once the map is complete.
  e.hold(Event::F10);
  if (auto first = regionView(p.settings.defaultMap)) p.settings.mapWindow = *first;

  if (drawStormMap(p, visit) == MapDrawEnd::Cancelled) {
    leaveMapScreen(p);
    return;
  }
  e.arm(Event::F10);
  for (;;) {
    // A drawing of pan and zoom cancelled with F9 leaves the map as a first drawing does.
    if (visit.cancelled) {
      leaveMapScreen(p);
      return;
    }
    m.tone(kFinishedHz, kFinishedTicks);
    const std::optional<Key> k = m.waitKeyUntil([&visit] { return visit.cancelled; });
    if (!k) continue;
    if (k->isChar(ascii::Enter) || k->isChar(' ') || k->isChar(ascii::Esc)) break;
    if ((k->isChar('F') || k->isChar('f')) && visit.forecastFound) {
      // F hides the forecasts, and shows them again: the map is drawn anew either way.
      visit.forecastHidden = !visit.forecastHidden;
      if (drawStormMap(p, visit) == MapDrawEnd::Cancelled) {
        leaveMapScreen(p);
        return;
      }
      continue;
    }
    m.beep();
  }
  leaveMapScreen(p);
  if (p.settings.plotterPort != "NONE") plotterDialog(p, visit.storms, visit.nStorms, visit.tracks);
}

}  // namespace kirvo
