#include "cli/Command.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CsvInput.h"
#include "cli/RunNotes.h"
#include "cli/StreamScrambler.h"
#include "cli/Translate.h"
#include "core/CodePage.h"
#include "core/RandomSource.h"
#include "core/Unicode.h"
#include "core/Utf8Sniffer.h"

#ifndef TS_VERSION
#define TS_VERSION "unknown"
#endif

namespace ts {

namespace {

constexpr const char* kProgram = "title-scramble";

// Writes `text` (whole lines) to the message stream.
void Tell(const CommandStreams& streams, const std::string& text) {
  std::string ignored;
  WriteAll(streams.err, text, &ignored);
}

void Say(const CommandStreams& streams, const std::string& line) { Tell(streams, line + "\n"); }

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

std::string InputName(const Input& input) { return InputLabel(input.name); }

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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
      Complain(streams, output, Tr("the output file is also an input"));
      return false;
    }
  }
  return true;
}

// Step 6, one input: scrambles every line into `out`. Returns false (after
// saying why) when the input could not be read to its end.
bool ScrambleInput(const Input& input, const CliOptions& options, const CommandStreams& streams,
                   RunNotes* notes, Output* out) {
  StreamScrambler scrambler(options.scramble,
                            LineFormFor(options.utf8, options.bom, options.variants), notes,
                            input.name);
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
  if (scrambler.ReadUtf8AsCodePage()) Tell(streams, Utf8InputNotice(input.name));
  return true;
}

// Reads the whole of one input into *bytes. False (after saying why) when
// it could not be read to its end.
bool ReadWholeInput(const Input& input, const CommandStreams& streams, std::string* bytes) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    std::size_t got = 0;
    std::string error;
    if (!ReadSome(input.file, chunk.data(), chunk.size(), &got, &error)) {
      Complain(streams, InputName(input), error);
      return false;
    }
    if (got == 0) return true;
    bytes->append(chunk.data(), got);
  }
}

// Step 6 with --csv: every input rewritten into *result before anything is
// written, so that a fault in any of them leaves the output untouched.
// False (after saying why) on a fault.
bool ScrambleCsvInputs(const std::vector<Input>& inputs, const CliOptions& options,
                       const CommandStreams& streams, RunNotes* notes, std::string* result) {
  CsvJob job;
  job.level = options.scramble.level;
  job.start = options.scramble.start;
  job.variants = options.variants;
  std::u16string column;
  AppendUtf8Text(*options.csv, &column);
  job.column = ParseCsvColumn(column);
  job.separator = options.tsv ? CsvSeparator::kTab : CsvSeparator::kComma;
  job.unmarked = options.utf8 ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi;
  for (const Input& input : inputs) {
    std::string bytes;
    if (!ReadWholeInput(input, streams, &bytes)) return false;
    std::string message;
    if (!ScrambleCsvInput(input.name, bytes, job, notes, result, &message)) {
      Tell(streams, message);
      return false;
    }
    std::size_t mark = 0;
    if (!options.utf8 && DetectTitleEncoding(bytes, &mark) == TitleEncoding::kAnsi) {
      Utf8Sniffer sniffer;
      sniffer.Feed(bytes);
      if (sniffer.LooksLikeUtf8()) Tell(streams, Utf8InputNotice(input.name));
    }
  }
  return true;
}

// Steps 6 and 7: the inputs into `file` (named `output_name` in messages).
// Sets *write_failed when writing failed.
// With --csv, `csv_result` holds what ScrambleCsvInputs made, which is
// written as it is (and taken).
int ScrambleInputs(const std::vector<Input>& inputs, const CliOptions& options,
                   const CommandStreams& streams, std::string* csv_result, RunNotes* notes,
                   OsFile file, const std::string& output_name, bool* write_failed) {
  Output out(file);
  bool ok = true;
  if (csv_result != nullptr) {
    out.buffer()->swap(*csv_result);
  } else {
    if (options.bom) out.buffer()->append(kUtf8Mark);
    for (const Input& input : inputs) {
      if (!ScrambleInput(input, options, streams, notes, &out)) ok = false;
      if (out.failed()) break;
    }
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
    Tell(streams, Format(Tr("%s: %s\nTry '%s --help' for more information.\n"), kProgram,
                         error.c_str(), kProgram));
    return kExitUsage;
  }
  if (options.help) return WriteText(streams, CliUsage());
  if (options.version) return WriteText(streams, std::string(kProgram) + " " + TS_VERSION + "\n");

  SeedFromOptions(options);
  AnsiCodePage();

  std::vector<Input> inputs;
  if (!OpenInputs(options, streams, &inputs) ||
      (options.output && !RefuseOutputThatIsAnInput(*options.output, inputs, streams))) {
    CloseInputs(inputs);
    return kExitFailure;
  }

  RunNotes notes(options.max_bytes);
  std::string csv_result;
  if (options.csv && !ScrambleCsvInputs(inputs, options, streams, &notes, &csv_result)) {
    CloseInputs(inputs);
    return kExitFailure;
  }
  std::string* csv = options.csv ? &csv_result : nullptr;

  int status = kExitSuccess;
  if (!options.output) {
    bool write_failed = false;
    status = ScrambleInputs(inputs, options, streams, csv, &notes, streams.out,
                            Tr("standard output"), &write_failed);
  } else {
    const std::string& output = *options.output;
    OsFile file;
    if (!OpenForWriting(output, &file, &error)) {
      Complain(streams, output, error);
      CloseInputs(inputs);
      return kExitFailure;
    }
    bool write_failed = false;
    status = ScrambleInputs(inputs, options, streams, csv, &notes, file, output, &write_failed);
    if (!CloseOsFile(file, &error) && !write_failed) {
      Complain(streams, output, error);
      status = kExitFailure;
    }
  }
  CloseInputs(inputs);

  // Step 8.
  Tell(streams, notes.Report(/*suggest_utf8=*/!options.csv));
  if (status == kExitSuccess && notes.HasTooLong()) status = kExitTooLong;
  return status;
}

}  // namespace ts
