#include "cli/Command.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/StreamScrambler.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"

#ifndef TS_VERSION
#define TS_VERSION "unknown"
#endif

namespace ts {

namespace {

constexpr const char* kProgram = "title-scramble";

void Say(const CommandStreams& streams, const std::string& line) {
  std::string ignored;
  WriteAll(streams.err, line + "\n", &ignored);
}

// "title-scramble: WHAT: WHY".
void Complain(const CommandStreams& streams, const std::string& what, const std::string& why) {
  Say(streams, std::string(kProgram) + ": " + what + ": " + why);
}

// Buffered output to a file that remembers its first failure.
class Output {
 public:
  explicit Output(OsFile file) : file_(file) { buffer_.reserve(kFlushAt + 4096); }
  std::string* buffer() { return &buffer_; }
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    if (!failed() && !buffer_.empty()) WriteAll(file_, buffer_, &error_);
    buffer_.clear();
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  OsFile file_;
  std::string error_;
  std::string buffer_;
};

struct Input {
  std::string name;  // as given; "-" for standard input
  OsFile file;
  bool opened = false;  // by the run, which closes it
};

std::string InputName(const Input& input) {
  return input.name == "-" ? "standard input" : input.name;
}

// Step 2: writes `text` to the results stream; the exit code.
int WriteText(const CommandStreams& streams, const std::string& text) {
  std::string ignored;
  return WriteAll(streams.out, text, &ignored) ? kExitSuccess : kExitFailure;
}

// Step 3.
void SeedFromOptions(const CliOptions& options) {
  if (options.seed) {
    SeedRandomSource(*options.seed);
  } else {
    SeedRandomSourceFromClock();
  }
}

// Step 4: opens every input first, so that a missing one stops the run
// before the output is created or emptied. False when any failed.
bool OpenInputs(const CliOptions& options, const CommandStreams& streams,
                std::vector<Input>* inputs) {
  std::vector<std::string> names = options.inputs;
  if (names.empty()) names.emplace_back("-");
  bool ok = true;
  for (const std::string& name : names) {
    Input input{name, streams.in};
    if (name != "-") {
      std::string error;
      if (!OpenForReading(name, &input.file, &error)) {
        Complain(streams, name, error);
        ok = false;
        continue;
      }
      input.opened = true;
    }
    inputs->push_back(input);
  }
  return ok;
}

void CloseInputs(const std::vector<Input>& inputs) {
  std::string ignored;
  for (const Input& input : inputs) {
    if (input.opened) CloseOsFile(input.file, &ignored);
  }
}

// Step 5: false (after saying so) when `output` is a file that is also
// being read.
bool RefuseOutputThatIsAnInput(const std::string& output, const std::vector<Input>& inputs,
                               const CommandStreams& streams) {
  FileIdentity out_id;
  if (!IdentifyPath(output, &out_id) || !out_id.regular) return true;
  for (const Input& input : inputs) {
    FileIdentity in_id;
    if (IdentifyFile(input.file, &in_id) && SameFile(in_id, out_id)) {
      Complain(streams, output, "the output file is also an input");
      return false;
    }
  }
  return true;
}

// Step 6, one input: scrambles every line into `out`. Returns false (after
// saying why) when the input could not be read to its end.
bool ScrambleInput(const Input& input, const CliOptions& options, const CommandStreams& streams,
                   Output* out) {
  StreamScrambler scrambler(options.scramble, options.utf8);
  std::vector<char> chunk(1 << 16);
  for (;;) {
    std::size_t got = 0;
    std::string error;
    if (!ReadSome(input.file, chunk.data(), chunk.size(), &got, &error)) {
      Complain(streams, InputName(input), error);
      return false;
    }
    if (got == 0) break;
    scrambler.Feed(std::string_view(chunk.data(), got), out->buffer());
    out->MaybeFlush();
    if (out->failed()) return true;  // reported by the caller
  }
  scrambler.Finish(out->buffer());
  return true;
}

// Steps 6 and 7: the inputs into `file` (named `output_name` in messages).
// Sets *write_failed when writing failed.
int ScrambleInputs(const std::vector<Input>& inputs, const CliOptions& options,
                   const CommandStreams& streams, OsFile file, const std::string& output_name,
                   bool* write_failed) {
  Output out(file);
  bool ok = true;
  for (const Input& input : inputs) {
    if (!ScrambleInput(input, options, streams, &out)) ok = false;
    if (out.failed()) break;
  }
  out.Flush();
  *write_failed = out.failed();
  if (out.failed()) {
    Complain(streams, output_name, out.error());
    return kExitFailure;
  }
  return ok ? kExitSuccess : kExitFailure;
}

}  // namespace

CommandStreams StandardStreams() {
  return CommandStreams{StandardInputFile(), StandardOutputFile(), StandardErrorFile()};
}

int RunCommand(int argc, const char* const* argv, const CommandStreams& streams) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, &options, &error)) {
    Say(streams, std::string(kProgram) + ": " + error + "\nTry '" + kProgram +
                     " --help' for more information.");
    return kExitUsage;
  }
  if (options.help) return WriteText(streams, CliUsage());
  if (options.version) return WriteText(streams, std::string(kProgram) + " " + TS_VERSION + "\n");

  SeedFromOptions(options);
  AnsiCodePage();

  std::vector<Input> inputs;
  if (!OpenInputs(options, streams, &inputs)) {
    CloseInputs(inputs);
    return kExitFailure;
  }
  if (!options.output) {
    bool write_failed = false;
    const int status =
        ScrambleInputs(inputs, options, streams, streams.out, "standard output", &write_failed);
    CloseInputs(inputs);
    return status;
  }

  const std::string& output = *options.output;
  OsFile file;
  if (!RefuseOutputThatIsAnInput(output, inputs, streams) ||
      !OpenForWriting(output, &file, &error)) {
    if (!error.empty()) Complain(streams, output, error);
    CloseInputs(inputs);
    return kExitFailure;
  }
  bool write_failed = false;
  int status = ScrambleInputs(inputs, options, streams, file, output, &write_failed);
  CloseInputs(inputs);
  if (!CloseOsFile(file, &error) && !write_failed) {
    Complain(streams, output, error);
    status = kExitFailure;
  }
  return status;
}

}  // namespace ts
