// kirvo-import run in-process: its exit status and what it wrote to its two streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "import/importer.h"

namespace kirvo::test {

struct ImportRun {
  int status;
  std::string out, err;
};

inline ImportRun runImport(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = importMain(args, out, err);
  return {status, out.str(), err.str()};
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace kirvo::test
