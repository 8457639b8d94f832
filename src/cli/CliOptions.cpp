/*
 * Parses the command line into CliOptions through one table of options, built once. Each entry
 * holds the long and short names, the name of its value (empty for a flag), the range text used in
 * messages, the usage and help texts, and a handler that checks the value and sets its field.
 * ParseCliOptions splits each argument into an option and a value, finds the entry and calls its
 * handler; arguments that are not options become inputs. CliUsage prints the same table as the
 * help. Checks that involve more than one option run after the last argument.
 */
#include "cli/CliOptions.h"

#include <algorithm>

#include "cli/MessageText.h"
#include "cli/Translate.h"
#include "platform/Program.h"

namespace ts {

namespace {

// Parses a whole number of at most `max` (an optional "+" in front), with
// any number of leading zeros.
bool ParseWhole(std::string_view text, std::uint64_t max, std::uint64_t* value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // (max - digit) / 10 is the largest v that may still take this digit. With max 100 and "101":
    // after "10", (100 - 1) / 10 is 9 and 10 is larger, so it fails. With max UINT64_MAX, a number
    // is rejected before v * 10 + digit could wrap.
    if (v > (max - digit) / 10) return false;  // beyond max
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// A whole number from `min` to `max`; `range` says so in messages.
bool ParseNumber(std::string_view text, std::uint64_t min, std::uint64_t max,
                 const std::string& range, std::uint64_t* value, std::string* error) {
  std::string_view digits = text;
  // A leading '-' is noted rather than rejected, so "-5" is reported as out of range, not as no
  // number; "+7" is accepted, with ParseWhole dropping the '+'.
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '+' || negative)) digits.remove_prefix(1);
  bool numeric =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  // Checked first, so "12a", "+" or an empty value gets the not-a-number message.
  if (!numeric) {
    *error =
        Format(Tr("'%s' is not a whole number (%s)"), EscapeControls(text).c_str(), range.c_str());
    return false;
  }
  // A negative value stops before ParseWhole, so "-0" is out of range although it is zero.
  // ParseWhole can fail here only by passing max, since the digits were checked above, e.g. twenty
  // 9s against UINT64_MAX.
  if (negative || !ParseWhole(text, max, value) || *value < min) {
    *error = Format(Tr("%s is out of range (%s)"), EscapeControls(text).c_str(), range.c_str());
    return false;
  }
  return true;
}

// The result is both the option's accepts text and part of its help, so messages and help name the
// same range.
std::string Range(std::uint64_t min, std::uint64_t max) {
  return Format(Tr("%llu to %llu"), static_cast<unsigned long long>(min),
                static_cast<unsigned long long>(max));
}

bool SetLevel(const CliOption& option, std::string_view value, CliOptions* options,
              std::string* error) {
  std::uint64_t n = 0;
  // option.accepts is the table's range text, so the error names the range the help shows.
  if (!ParseNumber(value, kMinLevel, kMaxLevel, option.accepts, &n, error)) return false;
  options->scramble.level = static_cast<std::int32_t>(n);
  return true;
}

bool SetStart(const CliOption& option, std::string_view value, CliOptions* options,
              std::string* error) {
  std::uint64_t n = 0;
  if (!ParseNumber(value, kMinStart, kMaxStart, option.accepts, &n, error)) return false;
  options->scramble.start = static_cast<std::int32_t>(n);
  return true;
}

bool SetSeed(const CliOption& option, std::string_view value, CliOptions* options,
             std::string* error) {
  std::uint64_t n = 0;
  // The full range of uint64_t; ParseWhole's overflow test keeps larger values out.
  if (!ParseNumber(value, 0, UINT64_MAX, option.accepts, &n, error)) return false;
  options->seed = n;
  return true;
}

bool SetOutput(const CliOption& /*option*/, std::string_view value, CliOptions* options,
               std::string* error) {
  // Reached with "--output=" or an empty next argument; no other check is made on the name.
  if (value.empty()) {
    *error = Tr("empty file name");
    return false;
  }
  options->output = std::string(value);
  return true;
}

bool SetUtf8(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  // Flag handlers ignore the value, which ParseCliOptions has already made sure is absent.
  options->utf8 = true;
  return true;
}

bool SetBom(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  options->bom = true;
  return true;
}

bool SetVariants(const CliOption& option, std::string_view value, CliOptions* options,
                 std::string* error) {
  std::uint64_t n = 0;
  if (!ParseNumber(value, kMinVariants, kMaxVariants, option.accepts, &n, error)) return false;
  options->variants = static_cast<std::int32_t>(n);
  return true;
}

bool SetCsv(const CliOption& /*option*/, std::string_view value, CliOptions* options,
            std::string* error) {
  if (value.empty()) {
    *error = Tr("empty column name");
    return false;
  }
  options->csv = std::string(value);
  return true;
}

bool SetTsv(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  options->tsv = true;
  return true;
}

bool SetMaxBytes(const CliOption& option, std::string_view value, CliOptions* options,
                 std::string* error) {
  std::uint64_t n = 0;
  if (!ParseNumber(value, kMinMaxBytes, kMaxMaxBytes, option.accepts, &n, error)) return false;
  options->max_bytes = static_cast<std::int64_t>(n);
  return true;
}

bool SetDictOnly(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  // Clearing shop_words alone is allowed here; ParseCliOptions rejects it after the last argument
  // unless words is also set, by --words or --dict, in any order.
  options->shop_words = false;
  return true;
}

bool SetWords(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  options->words = true;
  return true;
}

bool SetDict(const CliOption&, std::string_view value, CliOptions* options, std::string* error) {
  if (value.empty()) {
    *error = Tr("empty file name");
    return false;
  }
  options->dict = std::string(value);
  // --dict turns word mode on too, so it need not be given together with --words.
  options->words = true;
  return true;
}

bool SetKeep(const CliOption&, std::string_view value, CliOptions* options, std::string* error) {
  if (value.empty()) {
    *error = Tr("empty file name");
    return false;
  }
  options->keep = std::string(value);
  return true;
}

bool SetHelp(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  options->help = true;
  return true;
}

bool SetVersion(const CliOption&, std::string_view, CliOptions* options, std::string*) {
  options->version = true;
  return true;
}

std::vector<CliOption> MakeTable() {
  const std::string level = Range(kMinLevel, kMaxLevel);
  const std::string start = Range(kMinStart, kMaxStart);
  const std::string variants = Range(kMinVariants, kMaxVariants);
  const std::string max_bytes = Range(kMinMaxBytes, kMaxMaxBytes);
  // Fields in order: long name, short name (0 for none), value name (empty for a flag), accepts
  // text for messages, usage column, help (each '\n' starts a new help line in CliUsage) and
  // handler.
  return {
      {"--level", 'l', "N", level, "-l, --level N",
       Format(Tr("number of cuts asked for, %s (default %d)"), level.c_str(), kDefaultLevel),
       SetLevel},
      {"--start", 's', "N", start, "-s, --start N",
       Format(Tr("bytes kept in front, %s (default %d)"), start.c_str(), kDefaultStart), SetStart},
      {"--seed", 0, "N", Range(0, UINT64_MAX), "    --seed N",
       Tr("seed the random choices (0 to 2^64-1): the same input,\n"
          "options and seed give the same output"),
       SetSeed},
      {"--utf8", 'u', "", "", "-u, --utf8",
       Tr("read files without a mark as UTF-8 and write UTF-8 with\n"
          "LF line ends (default: code page 936 with CR LF)"),
       SetUtf8},
      {"--bom", 0, "", "", "    --bom",
       Tr("write UTF-8 with a mark and CR LF line ends, the form\n"
          "spreadsheet programs on Windows read correctly"),
       SetBom},
      {"--variants", 0, "N", variants, "    --variants N",
       Format(Tr("write N different results of every title, %s\n(default %d)"), variants.c_str(),
              kDefaultVariants),
       SetVariants},
      {"--csv", 0, "COLUMN", Tr("a column name or number"), "    --csv COLUMN",
       Tr("read CSV and scramble only the column COLUMN (a name\n"
          "in the header row or a number from 1); every other\n"
          "byte of the file is kept"),
       SetCsv},
      {"--tsv", 0, "", "", "    --tsv", Tr("with --csv: fields are separated by tabs"), SetTsv},
      {"--max-bytes", 0, "N", max_bytes, "    --max-bytes N",
       Tr("after the run, name every result longer than N bytes\n"
          "in code page 936, and exit with status 3"),
       SetMaxBytes},
      {"--words", 0, "", "", "    --words",
       Tr("keep the words of each title whole: cut only between\n"
          "words (of the dictionary, the built-in shop words and\n"
          "words the dictionary lacks), never inside a size or\n"
          "model number (160/84A, SPF50+) or a bracketed group\n"
          "(【...】); no blank at either end or twice in a row, no\n"
          "two model numbers glued, no new word where pieces meet;\n"
          "the kept START bytes end between words"),
       SetWords},
      {"--dict", 0, "FILE", Tr("a file name"), "    --dict FILE",
       Format(Tr("the dictionary of --words (implies it): one word a\n"
                 "line with its frequency (default:\n%s)"),
              DefaultDictionaryPath().c_str()),
       SetDict},
      {"--dict-only", 0, "", "", "    --dict-only",
       Tr("with --words: segment with the dictionary alone, without\n"
          "the built-in shop words"),
       SetDictOnly},
      {"--keep", 0, "FILE", Tr("a file name"), "    --keep FILE",
       Tr("never cut the keywords or phrases of FILE (one a line,\n"
          "read like an input; ASCII letters in any case)\n"
          "wherever they occur"),
       SetKeep},
      {"--output", 'o', "FILE", Tr("a file name"), "-o, --output FILE",
       Tr("write to FILE instead of standard output; an existing FILE is\n"
          "replaced only once every input is read and every result written"),
       SetOutput},
      {"--help", 'h', "", "", "-h, --help", Tr("show this help and exit"), SetHelp},
      {"--version", 'V', "", "", "-V, --version", Tr("show the version and exit"), SetVersion},
  };
}

// Matches the whole name including its "--"; abbreviations are not accepted.
const CliOption* FindLong(std::string_view name) {
  for (const CliOption& option : CliOptionTable()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const CliOption* FindShort(char name) {
  for (const CliOption& option : CliOptionTable()) {
    // Options without a short name hold 0, which is skipped explicitly.
    if (option.short_name != 0 && option.short_name == name) return &option;
  }
  return nullptr;
}

}  // namespace

const std::vector<CliOption>& CliOptionTable() {
  // Built on the first call and kept; Tr and Format run only at that call, so every later call
  // returns the same texts.
  static const std::vector<CliOption> table = MakeTable();
  return table;
}

bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* error) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // "/?", the help of Windows programs, is --help (after "--" a name).
    if (!options_done && arg == "/?") {
      options->help = true;
      continue;
    }
    // Inputs are every argument after "--", "-" itself, the empty string, one-character strings,
    // and anything not starting with '-'.
    if (options_done || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      options->inputs.push_back(arg);
      continue;
    }
    // Only the first "--" is consumed; a later one, with options_done set, becomes an input
    // through the test above.
    if (arg == "--") {
      options_done = true;
      continue;
    }

    // The option, the name it was given by, and a value given with it.
    const CliOption* option = nullptr;
    std::string name = arg;
    std::optional<std::string> value;
    // Long form: "--level=3" splits at the first '=', so "--output=a=b" gives the value "a=b", and
    // "--output=" gives an empty value, which the handler rejects.
    if (arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
      option = FindLong(name);
    } else {
      option = FindShort(arg[1]);
      name = arg.substr(0, 2);
      // Short form: "-l3" takes "3" as its value, while "-uh" is unknown, since -u takes no value
      // and flags are not bundled. name is always the first two characters.
      if (option != nullptr && arg.size() > 2) {
        if (option->value_name.empty()) {
          option = nullptr;  // no bundling of short flags
        } else {
          value = arg.substr(2);
        }
      }
    }
    if (option == nullptr) {
      *error = Format(Tr("unknown option '%s'"), EscapeControls(arg).c_str());
      return false;
    }

    // A flag given a value ("--utf8=1") is an error. An option given none takes the next argument
    // whatever it looks like, so "-o -v" sets the output to "-v".
    if (option->value_name.empty()) {
      if (value) {
        *error = Format(Tr("%s takes no value"), EscapeControls(name).c_str());
        return false;
      }
    } else if (!value) {
      if (i + 1 >= argc) {
        *error = Format(Tr("%s: missing value (%s)"), name.c_str(), option->accepts.c_str());
        return false;
      }
      value = argv[++i];
    }
    std::string why;
    // Flags get an empty value. The handler's reason is prefixed with the name as typed, e.g. "-l:
    // " or "--level: ". Options are applied in order, so a repeated one keeps its last value.
    if (!option->handler(*option, value.value_or(std::string()), options, &why)) {
      *error = name;
      *error += ": ";
      *error += why;
      return false;
    }
  }
  // These checks need every option seen, so they wait until the loop ends and hold whatever order
  // the options came in.
  if (!options->shop_words && !options->words) {
    *error = Tr("--dict-only needs --words or --dict FILE");
    return false;
  }
  if (options->tsv && !options->csv) {
    *error = Tr("--tsv needs --csv COLUMN");
    return false;
  }
  if (options->bom && options->csv) {
    *error = Tr("--bom cannot be used with --csv: a CSV file is written in its own encoding");
    return false;
  }
  return true;
}

std::string CliUsage() {
  // The left column is the longest usage text, at least 13, plus four: two spaces of indent and
  // two of gap. Here "-o, --output FILE" has 17 characters, so help starts at column 21.
  std::size_t width = 13;
  for (const CliOption& option : CliOptionTable()) width = std::max(width, option.usage.size());
  std::string options;
  for (const CliOption& option : CliOptionTable()) {
    std::string left = "  " + option.usage;
    left.resize(width + 4, ' ');
    std::string_view help = option.help;
    // Each '\n' in a help text starts a continuation line with a blank left column; substr with
    // npos takes the last piece, and the loop then ends.
    for (;;) {
      const std::size_t end = help.find('\n');
      options += left;
      options += help.substr(0, end);
      options += '\n';
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      left.assign(width + 4, ' ');
    }
  }
  std::string usage =
      Tr("Usage: title-scramble [OPTION]... [FILE]...\n"
         "Scramble the order of item titles, one title per line.\n");
  usage += "\n";
  usage +=
      Tr("Reads each FILE in turn, or standard input when no FILE is given or a FILE\n"
         "is '-'. A file that starts with a byte-order mark is read as UTF-8 or\n"
         "UTF-16; otherwise it is read in code page 936 (GBK). Every title keeps its\n"
         "first START bytes (never half a character) and has the rest cut at up to\n"
         "LEVEL random places, never inside a run of ASCII letters, digits and\n"
         "'.+-*', and put back together in a new order.\n");
  usage += "\n";
  usage += options;
  usage += "\n";
  usage +=
      Tr("Exit status: 0 on success, 1 when an input, the output or a CSV file\n"
         "failed, 2 on a bad command line or a missing dictionary or keyword\n"
         "file, 3 when a result is longer than --max-bytes.\n");
  usage += "\n";
  usage +=
      Tr("Examples:\n"
         "  A file into another, three cuts per title:\n"
         "    title-scramble -l 3 -o scrambled.txt titles.txt\n"
         "  UTF-8 titles in a pipe, the first 4 bytes kept:\n"
         "    grep 连衣裙 titles.txt | title-scramble -u -s 4\n"
         "  The title column of a shop's CSV export, three versions of each:\n"
         "    title-scramble --csv 宝贝名称 --variants 3 -o new.csv items.csv\n");
  return usage;
}

}  // namespace ts
