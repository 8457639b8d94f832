// The command line of title-scramble.
//
//   title-scramble [-l N] [-s N] [--seed N] [-u] [--bom] [--variants N]
//                  [--csv COLUMN [--tsv]] [--max-bytes N]
//                  [--words] [--dict FILE] [--dict-only] [--keep FILE] [-o FILE] [FILE ...]
//
// Values may follow their option as the next argument or after "=" (long
// names only); a short name takes its value as the next argument or right
// after it ("-l5"). "--" ends the options; "-" names standard input.
//
// Every option is one row of CliOptionTable(): its names, its value, its
// line of --help and the handler that stores it in CliOptions. Adding an
// option is adding a row (and, where it needs one, a field).
#ifndef TS_CLI_CLIOPTIONS_H_
#define TS_CLI_CLIOPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ResultChecks.h"
#include "core/ScrambleSettings.h"
#include "core/Variants.h"

namespace ts {

struct CliOptions {
  ScrambleSettings scramble;
  std::optional<std::uint64_t> seed;         // none: seed from the clock
  bool utf8 = false;                         // unmarked input is UTF-8; output UTF-8 with LF
  bool bom = false;                          // output UTF-8 with a mark and CR LF
  std::int32_t variants = kDefaultVariants;  // kMinVariants to kMaxVariants
  std::optional<std::string> csv;            // the title column of CSV input (name or number)
  bool tsv = false;                          // with csv: tab-separated
  std::int64_t max_bytes = 0;         // 0: no length check; else kMinMaxBytes to kMaxMaxBytes
  bool words = false;                 // word mode (--words, or --dict)
  bool shop_words = true;             // word mode adds the built-in shop words
  std::optional<std::string> dict;    // none: DefaultDictionaryPath()
  std::optional<std::string> keep;    // a file of locked keywords
  std::optional<std::string> output;  // none: standard output
  std::vector<std::string> inputs;    // empty: standard input
  bool help = false;
  bool version = false;
};

struct CliOption {
  // Takes the option's value (empty for an option without one) into
  // *options. On a bad value returns false and sets *error to the message
  // without the option's name in front.
  using Handler = bool (*)(const CliOption& option, std::string_view value, CliOptions* options,
                           std::string* error);

  std::string name;        // "--level"
  char short_name = 0;     // 'h' for "-h"; 0: none
  std::string value_name;  // "N" in "--level N"; empty: the option takes no value
  std::string accepts;     // what the value may be ("1 to 999"), for messages
  std::string usage;       // its left column in --help ("--level N")
  std::string help;        // its right column; "\n" starts a further line
  Handler handler = nullptr;
};

// Every option, in the order --help shows them.
const std::vector<CliOption>& CliOptionTable();

// Parses argv[1..argc-1]. On a bad command line returns false and sets
// *error to a one-line message naming the option and what it accepts.
// Refuses --tsv without --csv, and --bom with --csv (a CSV file is written
// in its own encoding).
//
// Messages and the help texts are translated (Translate.h); the table is
// built at its first use, so translations set up before then apply.
bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* error);

// The text of --help; it ends with examples.
std::string CliUsage();

}  // namespace ts

#endif  // TS_CLI_CLIOPTIONS_H_
