// A virtual X server for the tests that run the program in a real xterm: the server, children
// ended with their object, and the screen read back with xwd.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/palette.h"
#include "platform/render.h"

extern char** environ;

namespace kirvo::test {

// A child process, ended (TERM, then KILL) and waited for when the object goes.
class XChild {
 public:
  // `env` goes before the environment of this process; `fd` becomes descriptor 3 when given.
  XChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~XChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  XChild(const XChild&) = delete;
  XChild& operator=(const XChild&) = delete;
  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

inline bool onPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on a display of its own choosing; display() is empty when it did not start.
class VirtualX {
 public:
  explicit VirtualX(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                             "-nolisten", "tcp"},
                    std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    if (server_->started()) display_ = readDisplay(fds[0], 10).value_or("");
    close(fds[0]);
  }
  const std::string& display() const { return display_; }

  // The whole screen as RGB, or nullopt when xwd fails.
  std::optional<RgbImage> shot(const std::string& file) const {
    std::string command = "xwd -root -silent -display " + display_ + " > '" + file + "'";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return readXwd(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  // An xwd dump of a 24- or 32-bit TrueColor screen as RGB.
  static std::optional<RgbImage> readXwd(const std::string& bytes) {
    if (bytes.size() < 100) return std::nullopt;
    auto field = [&](size_t i) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
      return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    if (bitsPerPixel != 32 && bitsPerPixel != 24) return std::nullopt;
    const uint32_t bytesPerPixel = bitsPerPixel / 8;
    const size_t start = headerSize + colours * 12;
    if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return std::nullopt;
    RgbImage img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                        static_cast<size_t>(y) * bytesPerLine + x * bytesPerPixel;
        uint32_t v = 0;
        for (uint32_t k = 0; k < bytesPerPixel; ++k)
          v |= static_cast<uint32_t>(p[k]) << (8 * (byteOrder == 0 ? k : bytesPerPixel - 1 - k));
        uint8_t* o = img.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        o[0] = static_cast<uint8_t>(v >> 16);
        o[1] = static_cast<uint8_t>(v >> 8);
        o[2] = static_cast<uint8_t>(v);
      }
    return img;
  }

 private:
  // The server's answer to -displayfd: its display number, or nullopt within the time.
  static std::optional<std::string> readDisplay(int fd, double seconds) {
    std::string text;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[32];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      text.append(buf, static_cast<size_t>(n));
      if (text.find('\n') != std::string::npos) return ":" + text.substr(0, text.find('\n'));
    }
    return std::nullopt;
  }

  std::optional<XChild> server_;
  std::string display_;
};

inline Rgb pixelAt(const RgbImage& img, int x, int y) {
  const uint8_t* p = img.rgb.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return {p[0], p[1], p[2]};
}

}  // namespace kirvo::test
