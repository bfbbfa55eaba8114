// Random bytes as a DOS path, resolved in a small directory tree of mixed-case names: a path
// inside the tree, written back as a DOS path of the names found, resolves to the same file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dosfiles.h"

namespace fs = std::filesystem;

namespace {

const fs::path& tree() {
  static const fs::path root = [] {
    std::string tmpl = (fs::temp_directory_path() / "kirvo-dospath-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    fs::path r = tmpl;
    fs::create_directories(r / "Storms" / "Old");
    fs::create_directories(r / "plots");
    for (const char* f : {"Storms/Allen.'80", "Storms/HUGO.'89", "Storms/Old/galv1900.'00",
                          "MATCH.dat", "kirvo6.DFT", "plots/Kirvo.plt"})
      std::ofstream(r / f) << "x";
    atexit([] {
      std::error_code ec;
      fs::remove_all(tree(), ec);
    });
    return r;
  }();
  return root;
}

// The DOS path of a host path under the working directory: its names joined by "\".
std::string dosPathOf(const fs::path& relative) {
  std::string out;
  for (const fs::path& part : relative) {
    if (!out.empty()) out += '\\';
    out += part.string();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  if (size > 256) return 0;
  std::string dos(reinterpret_cast<const char*>(data), size);
  if (dos.find('\0') != std::string::npos) return 0;
  DosFiles files(tree());
  fs::path host = files.resolve(dos);
  (void)files.exists(dos);
  if (!dos.empty() && (dos[0] == '\\' || dos[0] == '/' || (dos.size() >= 2 && dos[1] == ':')))
    return 0;  // outside the tree
  fs::path relative = host.lexically_relative(tree());
  if (relative.empty() || *relative.begin() == "..") return 0;
  for (const fs::path& part : relative)
    if (part == "." || part == "..") return 0;
  if (files.resolve(dosPathOf(relative)) != host) __builtin_trap();
  return 0;
}
