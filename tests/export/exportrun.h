// Runs kirvo-export and the readers that check its files (ogrinfo, jq, xmllint) as separate
// processes, and reads ogrinfo's listing back into layers, fields and features.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace kirvo::test {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// The program and its arguments, standard output and error kept, C locale; a file-size limit
// (bytes) stands for a full disk.
inline ProgramRun runProgram(const std::vector<std::string>& argv, long fileSizeLimit = -1) {
  TempDir io;
  const std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  pid_t pid = fork();
  if (pid == 0) {
    int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    setenv("LC_ALL", "C", 1);
    if (fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ProgramRun r;
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

inline ProgramRun runExport(const std::vector<std::string>& args, long fileSizeLimit = -1) {
  std::vector<std::string> argv = {std::string(KIRVO_BINARY_DIR) + "/kirvo-export"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, fileSizeLimit);
}

inline const std::filesystem::path kFixtureStorms =
    std::filesystem::path(KIRVO_SOURCE_DIR) / "tests/export/fixtures/storms";

struct OgrFeature {
  std::map<std::string, std::string> fields;  // as ogrinfo prints them
  std::vector<std::pair<double, double>> coords;
};

struct OgrLayer {
  std::string name;
  long count = -1;
  std::vector<std::pair<std::string, std::string>> fields;  // name, type
  std::vector<OgrFeature> features;
  std::string type(const std::string& field) const {
    for (const auto& [n, t] : fields)
      if (n == field) return t;
    return "";
  }
};

// The x y pairs of a WKT geometry ("POINT (-74.5 16.0)", "LINESTRING Z (-74.5 16 0,...)", the
// one ring of "POLYGON ((...))").
inline std::vector<std::pair<double, double>> wktCoords(const std::string& wkt) {
  std::vector<std::pair<double, double>> c;
  const size_t open = wkt.find_last_of('(');
  if (open == std::string::npos) return c;
  std::string body = wkt.substr(open + 1);
  body = body.substr(0, body.find(')'));
  std::stringstream parts(body);
  for (std::string part; std::getline(parts, part, ',');) {
    std::istringstream xy(part);
    double x, y;
    if (xy >> x >> y) c.emplace_back(x, y);
  }
  return c;
}

// The layers of `ogrinfo -ro -al FILE`, each with its features.
inline std::vector<OgrLayer> ogrLayers(const std::string& file) {
  ProgramRun r = runProgram({"ogrinfo", "-ro", "-al", file});
  std::vector<OgrLayer> layers;
  const std::regex fieldDef(
      R"(^([A-Za-z_][A-Za-z0-9_]*): (String|Integer|Integer64|Real|DateTime|Date|Time) \()");
  const std::regex value(R"(^  ([A-Za-z_][A-Za-z0-9_]*) \([A-Za-z0-9]+\) = (.*)$)");
  const std::regex geometry(R"(^  (POINT|LINESTRING|MULTIPOINT|MULTILINESTRING|POLYGON)\b(.*)$)");
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (line.rfind("Layer name: ", 0) == 0) {
      layers.push_back({});
      layers.back().name = line.substr(12);
    } else if (layers.empty()) {
      continue;
    } else if (line.rfind("Feature Count: ", 0) == 0) {
      layers.back().count = std::stol(line.substr(15));
    } else if (line.rfind("OGRFeature(", 0) == 0) {
      layers.back().features.push_back({});
    } else if (layers.back().features.empty() && std::regex_search(line, m, fieldDef)) {
      layers.back().fields.emplace_back(m[1], m[2]);
    } else if (!layers.back().features.empty() && std::regex_match(line, m, value)) {
      layers.back().features.back().fields[m[1]] = m[2];
    } else if (!layers.back().features.empty() && std::regex_match(line, m, geometry)) {
      layers.back().features.back().coords = wktCoords(line);
    }
  }
  return layers;
}

// ogrinfo's date-time "1980/08/03 18:00:00+00" as ISO 8601; any other text as it is.
inline std::string isoForm(const std::string& t) {
  const std::regex dt(R"(^(\d{4})/(\d{2})/(\d{2}) (\d{2}):(\d{2}):(\d{2})(\.000)?\+00$)");
  std::smatch m;
  if (std::regex_match(t, m, dt))
    return m.str(1) + "-" + m.str(2) + "-" + m.str(3) + "T" + m.str(4) + ":" + m.str(5) + ":" +
           m.str(6) + "Z";
  return t;
}

inline std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  size_t b = s.find_first_not_of(" \n\r\t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace kirvo::test
