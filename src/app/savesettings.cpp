#include "app/savesettings.h"

#include "app/errorwindow.h"

namespace kirvo {

bool saveProgramSettings(Program& p) {
  if (saveSettings(p.files, p.settings)) return true;
  if (p.settingsSaveReported) return false;
  p.settingsSaveReported = true;
  showErrorWindow(p, "Settings Not Saved!", "KIRVO6.DFT cannot be written (read-only",
                  "directory or full disk); they hold for this run.");
  return false;
}

}  // namespace kirvo
