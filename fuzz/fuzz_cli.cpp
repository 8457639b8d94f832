// The command's option parsing and input handling.
//
// Input: one byte whose low three bits give the number of arguments (0 to
// 7) and whose bit 3 asks for --utf8 when the arguments do not parse; the
// arguments, each ended by a NUL; then the bytes of the input stream. The
// sizes of the pieces the stream is fed in follow from a hash of the input.
//
// Checks:
//  - ParseCliOptions gives the same answer twice; a refusal comes with a
//    one-line message, an acceptance with level and start in range;
//  - StreamScrambler (with the parsed level, start and --utf8, defaults
//    when the arguments were refused) gives the same output for the same
//    seed, whether the stream comes at once or in pieces;
//  - the output ends exactly as many lines as DecodeTitleFile finds in the
//    stream, with CR LF (code page) or LF (--utf8), and breaks nowhere else;
//  - with --utf8 the output is well-formed UTF-8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Properties.h"
#include "cli/CliOptions.h"
#include "cli/StreamScrambler.h"
#include "core/RandomSource.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"

namespace {

using ts::fuzz::Hex;

bool SameOptions(const ts::CliOptions& a, const ts::CliOptions& b) {
  return a.scramble.level == b.scramble.level && a.scramble.start == b.scramble.start &&
         a.seed == b.seed && a.utf8 == b.utf8 && a.output == b.output && a.inputs == b.inputs &&
         a.help == b.help && a.version == b.version;
}

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += len;
  }
  return true;
}

std::string ScrambleStream(const ts::CliOptions& options, std::uint64_t seed,
                           std::string_view stream, ts::Xoshiro256* pieces) {
  ts::SeedRandomSource(seed);
  ts::StreamScrambler scrambler(options.scramble, options.utf8);
  std::string out;
  std::size_t pos = 0;
  while (pos < stream.size()) {
    const std::size_t piece =
        pieces == nullptr ? stream.size() : 1 + pieces->Below(pieces->Below(2) == 0 ? 3 : 200);
    const std::size_t take = std::min(piece, stream.size() - pos);
    scrambler.Feed(stream.substr(pos, take), &out);
    pos += take;
  }
  scrambler.Finish(&out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  ts::fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  std::vector<std::string> args = {"title-scramble"};
  for (int i = 0; i < (flags & 7); ++i) args.emplace_back(input.UntilNul());
  const std::string_view stream = input.Rest();

  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  // What a failure message says; built only on a failure.
  const auto arguments = [&] {
    std::string text = "arguments";
    for (const std::string& arg : args) text += " " + Hex(arg);
    return text;
  };

  ts::CliOptions options;
  std::string error;
  const bool parsed = ts::ParseCliOptions(argc, argv.data(), &options, &error);
  ts::CliOptions again;
  std::string again_error;
  TS_FUZZ_CHECK(ts::ParseCliOptions(argc, argv.data(), &again, &again_error) == parsed,
                arguments());
  TS_FUZZ_CHECK(error == again_error, arguments());
  if (parsed) {
    TS_FUZZ_CHECK(SameOptions(options, again), arguments());
    TS_FUZZ_CHECK(
        options.scramble.level >= ts::kMinLevel && options.scramble.level <= ts::kMaxLevel,
        arguments());
    TS_FUZZ_CHECK(
        options.scramble.start >= ts::kMinStart && options.scramble.start <= ts::kMaxStart,
        arguments());
    TS_FUZZ_CHECK(options.inputs.size() < args.size(), arguments());
    TS_FUZZ_CHECK(!options.output || !options.output->empty(), arguments());
  } else {
    TS_FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos,
                  arguments() + "\n" + error);
    options = ts::CliOptions();
    options.utf8 = (flags & 8) != 0;
  }

  const std::uint64_t seed = options.seed.value_or(ts::fuzz::HashBytes(whole));
  const auto run = [&] {
    return arguments() + "\nlevel " + std::to_string(options.scramble.level) + " start " +
           std::to_string(options.scramble.start) + (options.utf8 ? " --utf8" : "") + "\nstream " +
           Hex(stream);
  };
  const std::string at_once = ScrambleStream(options, seed, stream, nullptr);
  ts::Xoshiro256 pieces(ts::fuzz::HashBytes(whole) ^ 0x5EED);
  const std::string in_pieces = ScrambleStream(options, seed, stream, &pieces);
  TS_FUZZ_CHECK(at_once == in_pieces,
                run() + "\nat once " + Hex(at_once) + "\nin pieces " + Hex(in_pieces));
  const auto detail = [&] { return run() + "\noutput " + Hex(at_once); };

  const std::size_t lines = ts::DecodeTitleFile(stream).size();
  const auto lfs = static_cast<std::size_t>(std::count(at_once.begin(), at_once.end(), '\n'));
  const auto crs = static_cast<std::size_t>(std::count(at_once.begin(), at_once.end(), '\r'));
  TS_FUZZ_CHECK(lfs == lines, detail() + "\nlines " + std::to_string(lines));
  TS_FUZZ_CHECK(at_once.empty() || at_once.back() == '\n', detail());
  if (options.utf8) {
    TS_FUZZ_CHECK(crs == 0, detail());
    TS_FUZZ_CHECK(IsUtf8(at_once), detail());
  } else {
    TS_FUZZ_CHECK(crs == lines, detail());
    for (std::size_t i = 0; i < at_once.size(); ++i) {
      if (at_once[i] == '\n') TS_FUZZ_CHECK(i > 0 && at_once[i - 1] == '\r', detail());
    }
  }
  return 0;
}
