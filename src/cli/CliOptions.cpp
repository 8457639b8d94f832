#include "cli/CliOptions.h"

#include <string_view>

namespace ts {

namespace {

// `text` as it goes into a message: control characters written as \xNN,
// so that an argument cannot break the message's one line.
std::string Shown(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Parses a whole number of at most 20 digits (an optional "+" in front).
bool ParseWhole(std::string_view text, std::uint64_t max, std::uint64_t* value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (max - digit) / 10) return false;  // beyond max
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

bool ParseNumber(const std::string& option, std::string_view text, std::uint64_t min,
                 std::uint64_t max, const char* range, std::uint64_t* value, std::string* error) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '+' || negative)) digits.remove_prefix(1);
  bool numeric = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!numeric) {
    *error = option + ": '" + Shown(text) + "' is not a whole number (" + range + ")";
    return false;
  }
  if (negative || !ParseWhole(text, max, value) || *value < min) {
    *error = option + ": " + Shown(text) + " is out of range (" + range + ")";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* error) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options_done || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      options->inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool takes_value =
        name == "--level" || name == "--start" || name == "--seed" || name == "--output";
    if (!takes_value) {
      if (value) {
        *error = Shown(name) + " takes no value";
        return false;
      }
      if (name == "--utf8") {
        options->utf8 = true;
      } else if (name == "--help" || name == "-h") {
        options->help = true;
      } else if (name == "--version") {
        options->version = true;
      } else {
        *error = "unknown option '" + Shown(arg) + "'";
        return false;
      }
      continue;
    }
    if (!value) {
      if (i + 1 >= argc) {
        *error = name + ": missing value";
        if (name == "--level") *error += " (1 to 999)";
        if (name == "--start") *error += " (0 to 999)";
        if (name == "--seed") *error += " (0 to 18446744073709551615)";
        if (name == "--output") *error += " (a file name)";
        return false;
      }
      value = argv[++i];
    }
    std::uint64_t n = 0;
    if (name == "--level") {
      if (!ParseNumber(name, *value, 1, 999, "1 to 999", &n, error)) return false;
      options->level = static_cast<std::int32_t>(n);
    } else if (name == "--start") {
      if (!ParseNumber(name, *value, 0, 999, "0 to 999", &n, error)) return false;
      options->start = static_cast<std::int32_t>(n);
    } else if (name == "--seed") {
      if (!ParseNumber(name, *value, 0, UINT64_MAX, "0 to 18446744073709551615", &n, error)) {
        return false;
      }
      options->seed = n;
    } else {
      if (value->empty()) {
        *error = "--output: empty file name";
        return false;
      }
      options->output = *value;
    }
  }
  return true;
}

std::string CliUsage() {
  return "Usage: title-scramble [OPTION]... [FILE]...\n"
         "Scramble the order of item titles, one title per line.\n"
         "\n"
         "Reads each FILE in turn, or standard input when no FILE is given or a FILE\n"
         "is '-'. A file that starts with a byte-order mark is read as UTF-8 or\n"
         "UTF-16; otherwise it is read in code page 936 (GBK). Every title keeps its\n"
         "first START bytes (never half a character) and has the rest cut at up to\n"
         "LEVEL random places, never inside a run of ASCII letters, digits and\n"
         "'.+-*', and put back together in a new order.\n"
         "\n"
         "  --level N      number of cuts asked for, 1 to 999 (default 2)\n"
         "  --start N      bytes kept in front, 0 to 999 (default 1)\n"
         "  --seed N       seed the random choices (0 to 2^64-1): the same input,\n"
         "                 options and seed give the same output\n"
         "  --utf8         read files without a mark as UTF-8 and write UTF-8 with\n"
         "                 LF line ends (default: code page 936 with CR LF)\n"
         "  --output FILE  write to FILE, created anew, instead of standard output\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Exit status: 0 on success, 1 when an input or the output failed,\n"
         "2 on a bad command line.\n";
}

}  // namespace ts
