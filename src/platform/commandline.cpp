#include "platform/commandline.h"

#include <getopt.h>

#include <mutex>

namespace kirvo {

namespace {

// getopt_long keeps its place in globals.
std::mutex getoptLock;

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args,
                            const std::vector<OptionSpec>& specs) {
  CommandLine r;
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back("kirvo");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  // ':' first: a missing value comes back as ':' and getopt prints nothing of its own.
  std::string shorts = ":";
  std::vector<option> longs;
  for (size_t i = 0; i < specs.size(); ++i) {
    longs.push_back({specs[i].name, specs[i].takesValue ? required_argument : no_argument, nullptr,
                     static_cast<int>(256 + i)});
    if (specs[i].shortName) {
      shorts += specs[i].shortName;
      if (specs[i].takesValue) shorts += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});
  auto specOfShort = [&](int c) -> const OptionSpec* {
    for (const OptionSpec& s : specs)
      if (s.shortName == c) return &s;
    return nullptr;
  };

  const std::lock_guard<std::mutex> hold(getoptLock);
  optind = 0;  // a fresh start for each line (GNU)
  opterr = 0;
  const int argc = static_cast<int>(copies.size());
  for (;;) {
    int index = -1;
    const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), &index);
    if (c == -1) break;
    // The argument getopt stopped at, for the messages.
    const std::string given = optind - 1 < argc && optind >= 1 ? argv[optind - 1] : "";
    const std::string asGiven = given.substr(0, given.find('='));
    if (c == '?') {
      if (optopt >= 256)  // an option without a value given one
        r.error =
            std::string("--") + specs[static_cast<size_t>(optopt - 256)].name + " takes no value";
      else if (optopt)
        r.error = std::string("unknown option -") + static_cast<char>(optopt);
      else
        r.error = "unknown option " + asGiven;
      return r;
    }
    if (c == ':') {
      if (optopt >= 256)
        r.error =
            std::string("--") + specs[static_cast<size_t>(optopt - 256)].name + " needs a value";
      else
        r.error = std::string("-") + static_cast<char>(optopt) + " needs a value";
      return r;
    }
    const OptionSpec* s = c >= 256 ? &specs[static_cast<size_t>(c - 256)] : specOfShort(c);
    if (!s) continue;
    r.options.push_back({s->name, s->takesValue && optarg ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) r.operands.emplace_back(argv[static_cast<size_t>(i)]);
  return r;
}

}  // namespace kirvo
