#include "app/stormmessages.h"

#include "app/errorwindow.h"
#include "platform/text.h"

namespace kirvo {

namespace {

// The storm screens' error window names the path setting as the likely cause.
void showStormMessage(Program& p, const char* first) {
  showErrorWindow(p, first, "Please check your Storm Files Path",
                  "in the Configure Option of the Main Menu.");
}

}  // namespace

void showNoStormFiles(Program& p) {
  showStormMessage(p, "No Storm Files Found!");
}

void showStormFilePathError(Program& p) {
  p.clearScreen();
  showStormMessage(p, "Storm Data File Path Error!");
}

void showCurrentStormError(Program& p) {
  if (!withoutTrailingBlanks(p.settings.stormSlots[0]).empty()) {
    showStormFilePathError(p);
    return;
  }
  p.clearScreen();
  showErrorWindow(p, "No Current Storm Selected!", "Choose one with YES at \"Do you wish",
                  "to change storms?\" (Main Menu choice 2).");
}

}  // namespace kirvo
