// The headless start-up to the main menu (the title left out with /S; the key script ends
// there, which ends the run), against its floor: a program that loads the same libraries and
// only starts and ends (kirvo-startup-floor); the run fails when their libraries differ. Also the
// way out through choice 5, which saves the defaults file and syncs it to the disk. Not a timed
// test: it reports the times and their ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with its output thrown away; the seconds it took, or -1 when it failed.
double run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  bool ok = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return ok ? seconds : -1;
}

// The names of the shared libraries a program loads, as the dynamic loader lists them.
std::set<std::string> librariesOf(const std::string& program) {
  std::set<std::string> names;
  FILE* in = popen(("LD_TRACE_LOADED_OBJECTS=1 " + program).c_str(), "r");
  if (!in) return names;
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
  pclose(in);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    if (words >> name && name.find("vdso") == std::string::npos) names.insert(name);
  }
  return names;
}

void BM_HeadlessStartUp(benchmark::State& state) {
  auto kirvo = [](const char* keys) {
    return std::vector<std::string>{KIRVO_BINARY_DIR "/kirvo",
                                    "/S",
                                    "--frontend=headless",
                                    "--keys",
                                    keys,
                                    "--today",
                                    "06/01/1990"};
  };
  const std::vector<std::string> toMenu = kirvo("menu"), andOut = kirvo("out");
  const std::vector<std::string> floor = {KIRVO_BINARY_DIR "/kirvo-startup-floor"};
  const std::set<std::string> libraries = librariesOf(toMenu[0]);
  if (libraries.empty() || libraries != librariesOf(floor[0]))
    return state.SkipWithError("the floor does not load the program's libraries");
  double best = 1e9, bestOut = 1e9, bestFloor = 1e9;
  for (auto _ : state) {
    // Taken in turns, so that each sees the machine as it is.
    double t = run(toMenu), o = run(andOut), f = run(floor);
    if (t < 0 || o < 0 || f < 0) return state.SkipWithError("a program failed");
    best = std::min(best, t);
    bestOut = std::min(bestOut, o);
    bestFloor = std::min(bestFloor, f);
  }
  state.counters["kirvo ms"] = best * 1e3;
  state.counters["and out ms"] = bestOut * 1e3;
  state.counters["floor ms"] = bestFloor * 1e3;
  state.counters["ratio"] = best / bestFloor;
  std::cout << "headless start-up to the main menu " << best * 1e3 << " ms, floor "
            << bestFloor * 1e3 << " ms: " << best / bestFloor
            << " x (aim: at most 1.4 x); and out through choice 5 (the defaults saved) "
            << bestOut * 1e3 << " ms: " << bestOut / bestFloor << " x\n";
}

BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fs::path dir = fs::temp_directory_path() / ("kirvo-startup-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  std::ofstream("menu") << "# the script ends at the main menu, and so does the run\n";
  std::ofstream("out") << "\"5\"\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path("/");
  fs::remove_all(dir);
  return 0;
}
