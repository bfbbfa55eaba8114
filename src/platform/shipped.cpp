#include "platform/shipped.h"

#include <fstream>
#include <iterator>

namespace kirvo {

std::filesystem::path shippedDataDir(const std::optional<std::string>& kirvoData) {
  if (kirvoData && !kirvoData->empty()) return *kirvoData;
  std::error_code ec;
  // Installed: share/kirvo beside the program's bin/, wherever the prefix is (a package
  // unpacked elsewhere, an install with --prefix).
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path().parent_path() / "share" / "kirvo";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  if (std::filesystem::is_directory(KIRVO_SHARE_DIR, ec)) return KIRVO_SHARE_DIR;
  return KIRVO_SOURCE_DATA_DIR;
}

std::optional<std::string> readShippedFile(const std::filesystem::path& dataDir,
                                           const std::string& name) {
  std::ifstream in(dataDir / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kirvo
