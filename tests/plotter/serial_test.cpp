// The plot over COM1 to the far side of a pseudo-terminal pair made by socat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/headless/headless.h"
#include "plotrig.h"
#include "plotter/plotterdialog.h"
#include "shell/startup.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using Clock = std::chrono::steady_clock;

// socat with a pseudo-terminal at DIR/com1 whose other end is written to DIR/far.out. Ended
// and reaped when the test is over.
class FarSide {
 public:
  explicit FarSide(const test::TempDir& dir) : device_((dir / "com1").string()) {
    out_ = (dir / "far.out").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string pty = "PTY,link=" + device_ + ",rawer,wait-slave";
      std::string file = "CREATE:" + out_;
      ::execlp("socat", "socat", "-u", pty.c_str(), file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 500 && ::access(device_.c_str(), F_OK) != 0; ++i) ::usleep(10000);
  }
  ~FarSide() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  FarSide(const FarSide&) = delete;
  FarSide& operator=(const FarSide&) = delete;

  bool ready() const { return pid_ > 0 && ::access(device_.c_str(), F_OK) == 0; }
  const std::string& device() const { return device_; }

  // What the far side received, once it holds `size` bytes or `seconds` have passed.
  std::string received(size_t size, double seconds) const {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::string got;
    do {
      std::ifstream in(out_, std::ios::binary);
      got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (got.size() >= size) break;
      ::usleep(10000);
    } while (Clock::now() < until);
    return got;
  }

  // The far side stops reading, and the line's buffer fills up.
  void stopReading() {
    ::kill(pid_, SIGSTOP);
    int fd = ::open(device_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    std::string block(4096, 'x');
    for (int i = 0; i < 4096 && ::write(fd, block.data(), block.size()) > 0; ++i) {
    }
    ::close(fd);
  }

 private:
  std::string device_;
  std::string out_;
  pid_t pid_ = -1;
};

struct LineSettings {
  bool read = false;
  speed_t in = 0, out = 0;
  tcflag_t cflag = 0;
};

void comSettings(Settings& s) {
  s.plotterType = "HP7475A";
  s.plotterPort = "COM1";
}

TEST(SerialPlot, ThePlotArrivesWholeAt9600EightNoneOne) {
  test::Scenario file;
  file.runScreen("\"y\" ENTER ENTER", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    plotterDialog(p, p.stormFiles, 2, p.stormTrack);
  });
  std::string plot = file.file("KIRVO.PLT");
  ASSERT_GT(plot.size(), 20000u);

  test::Scenario sc;
  FarSide far(sc.dir);
  ASSERT_TRUE(far.ready());
  sc.host.ports["COM1"] = far.device();
  LineSettings line;
  // The line as another opener of the device sees it while the plot runs.
  PlotterOpener open = [&](Program& p) {
    auto port = openPlotterOutput(p);
    int fd = ::open(far.device().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    termios t{};
    if (fd >= 0 && ::tcgetattr(fd, &t) == 0)
      line = {true, ::cfgetispeed(&t), ::cfgetospeed(&t), t.c_cflag};
    if (fd >= 0) ::close(fd);
    return port;
  };
  sc.runScreen("\"y\" ENTER ENTER SPACE", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    comSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    plotterDialog(p, p.stormFiles, 2, p.stormTrack, open);
  });
  EXPECT_TRUE(sc.ended);
  std::string got = far.received(plot.size(), 10);
  size_t differ =
      std::mismatch(got.begin(), got.end(), plot.begin(), plot.end()).first - got.begin();
  EXPECT_EQ(got.size(), plot.size());
  EXPECT_EQ(differ, plot.size()) << got.substr(differ > 40 ? differ - 40 : 0, 80);
  ASSERT_TRUE(line.read);
  EXPECT_EQ(line.in, static_cast<speed_t>(B9600));
  EXPECT_EQ(line.out, static_cast<speed_t>(B9600));
  EXPECT_EQ(line.cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.cflag & PARENB, 0u);
  EXPECT_EQ(line.cflag & CSTOPB, 0u);
  EXPECT_NE(line.cflag & CLOCAL, 0u);   // carrier detect ignored
  EXPECT_EQ(line.cflag & CRTSCTS, 0u);  // the handshake is CTS alone, RTS left low
}

// The real port, with the far side told to stop reading after `lines` lines.
class StoppingPort : public OutputPort {
 public:
  StoppingPort(std::unique_ptr<OutputPort> port, FarSide& far, int lines)
      : port_(std::move(port)), far_(far), lines_(lines) {}
  bool write(std::string_view bytes) override {
    if (++written_ == lines_) far_.stopReading();
    if (written_ == 1 && first) first();
    return port_->write(bytes);
  }
  void setInterrupt(std::function<bool()> interrupted) override {
    port_->setInterrupt(std::move(interrupted));
  }
  bool stopped() const { return written_ >= lines_; }
  std::function<void()> first;  // called as the first line goes out

 private:
  std::unique_ptr<OutputPort> port_;
  FarSide& far_;
  int lines_;
  int written_ = 0;
};

TEST(SerialPlot, AFarSideThatStopsReadingEndsThePlotWithAMessage) {
  test::Scenario sc;
  FarSide far(sc.dir);
  ASSERT_TRUE(far.ready());
  PlotterOpener open = [&](Program&) -> std::unique_ptr<OutputPort> {
    auto port = openSerialDevice(portDevice("COM1", {{"COM1", far.device()}}), 500);
    if (!port) return nullptr;
    return std::make_unique<StoppingPort>(std::move(port), far, 200);
  };
  auto start = Clock::now();
  sc.runScreen("\"y\" ENTER ENTER SPACE SNAP failed SPACE", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    comSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    plotterDialog(p, p.stormFiles, 2, p.stormTrack, open);
  });
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_TRUE(sc.ended);
  EXPECT_LT(seconds, 10.0);
  test::Snapshot s = sc.snap("failed");
  EXPECT_EQ(s.text[24],
            "    ☼  Plotter Not Responding...Plot Ended.  Press any Key to Continue  ☼       ");
  EXPECT_EQ(s.attribute(25, 20), 0x4F);
  EXPECT_NE(s.text[9].find("Plotting....Please Wait"), std::string::npos);
}

// The headless front end with one difference: an F9 in the script is typed only when
// `typeF9` says so. It also records the text screen as last shown and the discards of keys.
class LateF9FrontEnd : public HeadlessFrontEnd {
 public:
  using HeadlessFrontEnd::HeadlessFrontEnd;
  std::optional<Key> peekKey() override {
    auto k = HeadlessFrontEnd::peekKey();
    if (k && *k == Key::extended(scan::F9) && !(typeF9 && typeF9())) return std::nullopt;
    return k;
  }
  void present(Display& d) override {
    shownRow10.clear();
    for (int c = 1; c <= 80; ++c) shownRow10 += static_cast<char>(d.text.at(10, c).ch);
  }
  void discardTypedKeys() override { ++discards; }

  std::function<bool()> typeF9;
  std::string shownRow10;
  int discards = 0;
};

// A plotter that stops reading in the middle of the plot: the plotting screen is on the display
// before the first byte, F9 ends the wait on the port at once, and the keys typed meanwhile
// are discarded before the message waits for its own.
TEST(SerialPlot, F9EndsTheWaitOnAPlotterThatStoppedReading) {
  test::TempDir dir, snaps;
  FarSide far(dir);
  ASSERT_TRUE(far.ready());
  std::string shownAtFirstByte;
  Clock::time_point stoppedAt{}, ended{};
  LateF9FrontEnd* frontEnd = nullptr;
  StoppingPort* stopping = nullptr;
  PlotterOpener open = [&](Program&) -> std::unique_ptr<OutputPort> {
    // Ten seconds for CTS and room in the line, where a real one has 65.
    auto port = openSerialDevice(portDevice("COM1", {{"COM1", far.device()}}), 10000);
    if (!port) return nullptr;
    auto wrapped = std::make_unique<StoppingPort>(std::move(port), far, 200);
    wrapped->first = [&] { shownAtFirstByte = frontEnd->shownRow10; };
    stopping = wrapped.get();
    return wrapped;
  };
  KeyScript script = parseKeyScript("\"y\" ENTER ENTER SPACE F9 SNAP failed SPACE");
  ASSERT_EQ(script.error, "");
  LateF9FrontEnd fe(std::move(script.tokens), snaps.path());
  frontEnd = &fe;
  // F9 half a second after the far side stopped, when a write waits on the full line.
  fe.typeF9 = [&] {
    if (!stopping || !stopping->stopped()) return false;
    if (stoppedAt == Clock::time_point{}) stoppedAt = Clock::now();
    return Clock::now() - stoppedAt > std::chrono::milliseconds(500);
  };
  VirtualClock clock(Date{1, 1, 1990});
  Machine machine(fe, clock, DosFiles(dir.path()));
  bool returned = false;
  try {
    Program p(machine);
    startProgram(p, "");
    test::fixedCaseSettings(p.settings);
    comSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    plotterDialog(p, p.stormFiles, 2, p.stormTrack, open);
    returned = true;
  } catch (const ScriptEnded&) {
  }
  ended = Clock::now();
  EXPECT_TRUE(returned);
  EXPECT_NE(shownAtFirstByte.find("Plotting....Please Wait"), std::string::npos)
      << shownAtFirstByte;
  ASSERT_NE(stoppedAt, Clock::time_point{});
  // The abort and the end sequence get a second each at the stopped line.
  EXPECT_LT(std::chrono::duration<double>(ended - stoppedAt).count(), 5.0);
  EXPECT_GE(fe.discards, 1);
  std::ifstream in(snaps.path() / "failed.txt");
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[24],
            "    ☼  Plotter Not Responding...Plot Ended.  Press any Key to Continue  ☼       ");
}

}  // namespace
}  // namespace kirvo
