// What a terminal test starts, and ending it again. Each run of a test has a name of its own,
// unique on the machine: its tmux server is `tmux -L NAME`, its temporary directory NAME-XXXXXX
// under the temporary directory, and every process it starts carries KIRVO_TEST_RUN=NAME in its
// environment (tmux hands it on to the panes, script and the program to their children). So
// what is left of a run is found, and ended by process id, even after the test process itself
// was killed; the names begin with a prefix of this build's own, so runs of another build
// (another helper's worktree, the sanitizer build) are never touched.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kirvo::test {

namespace fs = std::filesystem;

inline constexpr const char* kRunVariable = "KIRVO_TEST_RUN";

// "kirvo-HASH-": the hash is of this build's directory.
inline std::string runPrefix() {
  uint32_t h = 2166136261u;
  for (const char* p = KIRVO_BINARY_DIR; *p; ++p)
    h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  char text[32];
  std::snprintf(text, sizeof text, "kirvo-%08x-", h);
  return text;
}

// A run's name is PREFIX PID "-" N, PID being the test process that made it.
inline pid_t ownerOf(const std::string& name) {
  std::string prefix = runPrefix();
  if (name.rfind(prefix, 0) != 0) return 0;
  return static_cast<pid_t>(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
}

// What the process had when it was read: a process that ends meanwhile fails the read (ESRCH),
// which a stream would throw for.
inline std::string readProcFile(pid_t pid, const char* what) {
  std::string out;
  int fd = open(("/proc/" + std::to_string(pid) + "/" + what).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

// Running, as opposed to gone or a zombie waiting for its parent.
inline bool isRunning(pid_t pid) {
  std::string stat = readProcFile(pid, "stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The test process that made `name` still runs (this one, or one of the same test program).
inline bool ownerRuns(const std::string& name) {
  pid_t pid = ownerOf(name);
  if (pid == getpid()) return true;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return !ec && isRunning(pid) && exe == fs::read_symlink("/proc/self/exe", ec);
}

struct RunProcess {
  pid_t pid = 0;
  std::string run;
  std::string command;
};

// The running processes, other than this one, whose run name `pick` takes.
inline std::vector<RunProcess> runProcesses(const std::function<bool(const std::string&)>& pick) {
  std::vector<RunProcess> found;
  const std::string key = std::string(kRunVariable) + "=";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    std::string file = e.path().filename().string();
    if (file.empty() || file.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(file));
    if (pid == getpid()) continue;
    std::string run;
    std::string env = readProcFile(pid, "environ");
    for (size_t at = 0, end; at < env.size(); at = end + 1) {
      end = std::min(env.find('\0', at), env.size());
      if (env.compare(at, key.size(), key) == 0) {
        run = env.substr(at + key.size(), end - at - key.size());
        break;
      }
    }
    if (run.empty() || !pick(run) || !isRunning(pid)) continue;
    std::string command = readProcFile(pid, "cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    found.push_back({pid, run, command});
  }
  return found;
}

// Reaps whatever children of this process have ended (orphans come to it: see TerminalRun).
inline void reapChildren() {
  int status;
  while (waitpid(-1, &status, WNOHANG) > 0) {
  }
}

// Ends the processes by id: SIGTERM, then SIGKILL for those still there after a second and a
// half. Those still running after that are returned.
inline std::vector<RunProcess> endProcesses(std::vector<RunProcess> processes) {
  auto waitGone = [&](double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      reapChildren();
      std::erase_if(processes, [](const RunProcess& p) { return !isRunning(p.pid); });
      if (processes.empty() || std::chrono::steady_clock::now() >= end) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  for (const RunProcess& p : processes) kill(p.pid, SIGTERM);
  waitGone(1.5);
  for (const RunProcess& p : processes) kill(p.pid, SIGKILL);
  waitGone(2);
  return processes;
}

// Where `tmux -L NAME` keeps its sockets.
inline fs::path tmuxSocketDir() {
  const char* dir = std::getenv("TMUX_TMPDIR");
  return fs::path(dir && *dir ? dir : "/tmp") / ("tmux-" + std::to_string(getuid()));
}

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Kills the run's tmux server; whether there was one to kill.
inline bool killTmuxServer(const std::string& name) {
  // popen, not system: system would ignore SIGINT here meanwhile, and the watchdog needs it.
  std::string command = "tmux -L " + shellQuote(name) + " kill-server 2>/dev/null </dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  char buf[256];
  while (std::fread(buf, 1, sizeof buf, p) > 0) {
  }
  int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One test's run: its name, its temporary directory and its tmux server; ended and removed when
// it goes. A watchdog ends them too when the test takes longer than `seconds` (the test process
// then ends with status 1) or when the test process gets SIGINT, SIGTERM or SIGHUP (it then dies
// of the signal). One at a time in a process: the name is in this process's environment
// meanwhile, so that every child started has it.
class TerminalRun {
 public:
  explicit TerminalRun(double seconds) {
    static int count = 0;
    name_ = runPrefix() + std::to_string(getpid()) + "-" + std::to_string(++count);
    // Processes whose parents end (tmux's server, script when the pane's shell goes) come to
    // this process instead of init, so they are reaped here and not left as zombies.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    setenv(kRunVariable, name_.c_str(), 1);
    std::string tmpl = (fs::temp_directory_path() / (name_ + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    wakeFd() = wake_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
    watchdog_ = std::thread([this, seconds] { watch(seconds); });
  }
  ~TerminalRun() {
    wake(0);
    watchdog_.join();
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    wakeFd() = -1;
    close(wake_[0]);
    close(wake_[1]);
    end();
    unsetenv(kRunVariable);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  const std::string& name() const { return name_; }
  // Empty when it could not be made.
  const fs::path& dir() const { return dir_; }
  // The tmux command of the run's own server, ready for its arguments.
  std::string tmux() const { return "tmux -L " + shellQuote(name_) + " "; }

  // Kills the tmux server, ends every process of the run and removes its directory and
  // socket; returns the processes that would not end.
  std::vector<RunProcess> end() {
    killTmuxServer(name_);
    std::vector<RunProcess> left =
        endProcesses(runProcesses([this](const std::string& run) { return run == name_; }));
    reapChildren();
    std::error_code ec;
    fs::remove(tmuxSocketDir() / name_, ec);
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    return left;
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

  // The watchdog's pipe, for the signal handler.
  static std::atomic<int>& wakeFd() {
    static std::atomic<int> fd{-1};
    return fd;
  }
  // A byte for the watchdog: 0 to stop, else the signal that came.
  static void wake(int what) {
    char byte = static_cast<char>(what);
    int fd = wakeFd();
    if (fd >= 0 && write(fd, &byte, 1) < 0) {
    }
  }
  static void onSignal(int signal) { wake(signal); }

  void watch(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char got = 0;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{wake_[0], POLLIN, 0};
      int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && read(wake_[0], &got, 1) == 1 && got == 0) return;
      break;
    }
    if (got)
      std::fprintf(stderr, "%s: signal %d; ending the test's processes\n", name_.c_str(), got);
    else
      std::fprintf(stderr, "%s: the test took longer than %g seconds; ending its processes\n",
                   name_.c_str(), seconds);
    for (const RunProcess& p : end())
      std::fprintf(stderr, "still running: %d %s\n", p.pid, p.command.c_str());
    std::fflush(stderr);
    if (got) {
      signal(got, SIG_DFL);
      raise(got);
    }
    _exit(1);
  }

  std::string name_;
  fs::path dir_;
  int wake_[2] = {-1, -1};
  struct sigaction previous_[std::size(kSignals)]{};
  std::thread watchdog_;
};

// What is left of this build's runs whose test processes have ended.
struct Leftovers {
  std::vector<RunProcess> processes;
  std::vector<std::string> servers;  // running tmux servers, by run name
  std::vector<fs::path> sockets;     // their sockets, or those of servers killed outright
  std::vector<fs::path> dirs;
  bool empty() const {
    return processes.empty() && servers.empty() && sockets.empty() && dirs.empty();
  }
};

// Finds the leftovers and ends and removes them; returns what it found.
inline Leftovers endLeftovers() {
  const std::string prefix = runPrefix();
  auto ours = [&](const std::string& name) {
    return name.rfind(prefix, 0) == 0 && !ownerRuns(name);
  };
  Leftovers found;
  found.processes = runProcesses(ours);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(tmuxSocketDir(), ec)) {
    std::string name = e.path().filename().string();
    if (!ours(name)) continue;
    found.sockets.push_back(e.path());
    if (killTmuxServer(name)) found.servers.push_back(name);
  }
  endProcesses(found.processes);
  for (const fs::path& socket : found.sockets) fs::remove(socket, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
    std::string name = e.path().filename().string();
    size_t dash = name.rfind('-');
    if (e.is_directory() && dash != std::string::npos && ours(name.substr(0, dash))) {
      found.dirs.push_back(e.path());
      fs::remove_all(e.path(), ec);
    }
  }
  return found;
}

}  // namespace kirvo::test
