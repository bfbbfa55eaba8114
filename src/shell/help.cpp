#include "shell/help.h"

#include <optional>
#include <string>

#include "tui/fastprt.h"
#include "tui/makew.h"
#include "tui/row25m.h"
#include "tui/winstore.h"

namespace kirvo {

namespace {

constexpr int kRecordBytes = 72;  // 70 characters, CR, LF
constexpr int kRecordText = 70;
constexpr int kRecords = kHelpRecords;
constexpr int kPage = 20;

void showPage(Program& p, const std::optional<std::string>& file, int s) {
  TextScreen& scr = p.screen;
  for (int i = 1; i <= kPage; ++i)
    FASTPRT(scr, helpRecord(file, s + i - 1), i + 2, 7, p.ct(role::HelpText));
  const std::string frame(10, '\xCD');
  if (s > 1) {
    FASTPRTC(scr, " \x1E MORE \x1E ", 2, p.ct(role::MoreMarker));
  } else {
    FASTPRTC(scr, frame, 2, p.ct(role::HelpText));
  }
  if (s + kPage < kRecords) {
    FASTPRTC(scr, " \x1F MORE \x1F ", 23, p.ct(role::MoreMarker));
  } else {
    FASTPRTC(scr, frame, 23, p.ct(role::HelpText));
  }
  ROW25M(scr, "Press <PgUP> , <PgDN> or <ESC> to RETURN", 15, p.ct(role::Window));
}

}  // namespace

std::string helpRecord(const std::optional<std::string>& file, int r) {
  std::string text(kRecordText, ' ');
  if (!file || r < 1) return text;
  size_t at = static_cast<size_t>(r - 1) * kRecordBytes;
  if (at < file->size()) {
    std::string part = file->substr(at, kRecordText);
    text.replace(0, part.size(), part);
  }
  return text;
}

void showHelp(Program& p, int16_t& topic) {
  TextScreen& scr = p.screen;
  const int row = scr.cursorRow(), col = scr.cursorCol();
  const int16_t savedTopic = topic;
  const int fg = scr.foreground(), bg = scr.background();
  WINSTORE(scr, p.windowStore, winstore::kSave, kWholeScreen, 1);

  p.clearScreen();
  MAKEW(scr, {3, 4, 22, 77}, {FrameStyle::Double, false, false}, 15, p.ct(role::HelpBackground));
  FASTPRTC(scr, " *** KIRVO HELP UTILITY *** ", 1, p.ct(role::Heading));

  const std::optional<std::string> file = p.files.read(kHelpFileName);
  int s = topic;
  if (s < 1) s = 1;
  if (s > kRecords - kPage + 1) s = kRecords - kPage + 1;
  showPage(p, file, s);
  for (;;) {
    Key k = p.machine.waitKey();
    if (k.isChar(ascii::Esc)) break;
    s += k.isScan(scan::PgUp) ? -kPage : kPage;
    if (s < 1) {
      FASTPRTC(scr, " *** TOP OF DATA *** ", 24, p.ct(role::EndWarning));
      p.machine.beep();
      s = 1;
    } else if (s > kRecords - kPage) {
      FASTPRTC(scr, " *** BOTTOM OF DATA *** ", 24, p.ct(role::EndWarning));
      p.machine.beep();
      s = kRecords - kPage + 1;
    } else {
      FASTPRTC(scr, std::string(30, ' '), 24, p.ct(role::Blanking));
    }
    showPage(p, file, s);
  }

  WINSTORE(scr, p.windowStore, winstore::kRestore, kWholeScreen, 1);
  scr.locate(row, col);
  scr.setColor(fg, bg);
  topic = savedTopic;
}

}  // namespace kirvo
