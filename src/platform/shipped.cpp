#include "platform/shipped.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kirvo {

std::filesystem::path shippedDataDir() {
  if (const char* env = std::getenv("KIRVO_DATA"); env && *env) return env;
  std::error_code ec;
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
