// The command line of title-scramble.
//
//   title-scramble [--level N] [--start N] [--seed N] [--utf8]
//                  [--output FILE] [FILE ...]
//
// Values may follow their option as the next argument or after "=". "--"
// ends the options; "-" names standard input.
#ifndef TS_CLI_CLIOPTIONS_H_
#define TS_CLI_CLIOPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ts {

struct CliOptions {
  std::int32_t level = 2;                // 1 to 999
  std::int32_t start = 1;                // 0 to 999
  std::optional<std::uint64_t> seed;     // none: seed from the clock
  bool utf8 = false;
  std::optional<std::string> output;     // none: standard output
  std::vector<std::string> inputs;       // empty: standard input
  bool help = false;
  bool version = false;
};

// Parses argv[1..argc-1]. On a bad command line returns false and sets
// *error to a one-line message naming the option and what it accepts.
bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* error);

// The text of --help.
std::string CliUsage();

}  // namespace ts

#endif  // TS_CLI_CLIOPTIONS_H_
