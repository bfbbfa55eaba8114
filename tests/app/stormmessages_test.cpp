// The storm screens' error windows about storm files.
#include "app/stormmessages.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "tui/fastprt.h"

namespace kirvo {
namespace {

class StormMessages : public testing::Test {
 protected:
  StormMessages()
      : frontEnd_({Key::character('x'), Key::character('x')}, ""),
        clock_(Date{8, 17, 1983}),
        machine_(frontEnd_, clock_, DosFiles(".")),
        p_(machine_) {
    applyMonitorColors(p_.settings, p_.colors);
  }
  HeadlessFrontEnd frontEnd_;
  VirtualClock clock_;
  Machine machine_;
  Program p_;
};

std::string row(const TextScreen& s, int r) {
  std::string text;
  for (int c = 1; c <= TextScreen::kCols; ++c) text += static_cast<char>(s.at(r, c).ch);
  return text;
}

TEST_F(StormMessages, PathErrorWindow) {
  p_.screen.put(1, 1, 'Z', 7);
  showStormFilePathError(p_);
  const TextScreen& s = p_.screen;
  EXPECT_EQ(s.at(1, 1).ch, ' ');  // cleared first
  EXPECT_NE(row(s, 13).find("Storm Data File Path Error!"), std::string::npos);
  EXPECT_EQ(row(s, 13).find("Storm Data File Path Error!"),
            static_cast<size_t>(centredColumn(27) - 1));
  EXPECT_NE(row(s, 14).find("Please check your Storm Files Path"), std::string::npos);
  EXPECT_NE(row(s, 15).find("in the Configure Option of the Main Menu."), std::string::npos);
  EXPECT_NE(row(s, 16).find("Press any Key to Continue"), std::string::npos);
  int col = static_cast<int>(row(s, 13).find("Storm")) + 1;
  EXPECT_EQ(s.at(13, col).attr, p_.ct(role::Heading));
  EXPECT_EQ(s.at(12, 40).attr, makeAttribute(15, p_.ct(role::Window)));
}

TEST_F(StormMessages, NoStormFilesWindow) {
  showNoStormFiles(p_);
  const TextScreen& s = p_.screen;
  EXPECT_NE(row(s, 13).find("No Storm Files Found!"), std::string::npos);
  EXPECT_NE(row(s, 16).find("Press any Key to Continue"), std::string::npos);
}

}  // namespace
}  // namespace kirvo
