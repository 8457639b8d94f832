#include "cli/Command.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CsvInput.h"
#include "cli/MessageText.h"
#include "cli/ResultChecks.h"
#include "cli/StreamScrambler.h"
#include "cli/Translate.h"
#include "core/CodePage.h"
#include "core/LockedKeywords.h"
#include "core/RandomSource.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"
#include "core/Unicode.h"
#include "core/Utf16Guess.h"
#include "core/Utf8Sniffer.h"
#include "core/WordDictionary.h"
#include "core/WordImage.h"
#include "platform/Program.h"
#include "platform/SystemFiles.h"

#ifndef TS_VERSION
#define TS_VERSION "unknown"
#endif

namespace ts {

namespace {

// Writes `text` (whole lines) to the message stream.
void WriteMessages(const CommandStreams& streams, const std::string& text) {
  FileError ignored;
  streams.files->WriteAll(streams.err, text, &ignored);
}

void WriteMessageLine(const CommandStreams& streams, const std::string& line) {
  WriteMessages(streams, line + "\n");
}

// "title-scramble: WHAT: WHY", with WHAT (a file name) shown on one line.
void WriteFailure(const CommandStreams& streams, const std::string& what, const std::string& why) {
  WriteMessageLine(streams, std::string(kProgramName) + ": " + EscapeControls(what) + ": " + why);
}

// Where the results go: the --output file (replaced safely, FileSystem.h)
// or the results stream. Abandons an output that was not committed.
class Destination {
 public:
  Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination() {
    if (begun_) files_->AbandonOutput(&output_);
  }

  // Opens the output; false (after saying why) when it cannot be.
  bool Begin(const CliOptions& options, const CommandStreams& streams) {
    FileIdentity id;
    files_ = streams.files;
    if (!options.output) {
      name_ = Tr("standard output");
      file_ = streams.out;
      if (files_->IdentifyFile(streams.out, &id) && id.regular) identity_ = id;
      return true;
    }
    name_ = *options.output;
    if (files_->IdentifyPath(name_, &id) && id.regular) identity_ = id;
    FileError error;
    if (!files_->BeginOutput(name_, &output_, &error)) {
      WriteFailure(streams, name_, error.reason);
      return false;
    }
    begun_ = true;
    to_file_ = true;
    file_ = output_.file;
    return true;
  }

  // Puts the results in place; false (after saying why) when that failed.
  bool Commit(const CommandStreams& streams) {
    if (!begun_) return true;
    begun_ = false;
    FileError error;
    if (files_->CommitOutput(&output_, &error)) return true;
    WriteFailure(streams, name_, error.reason);
    return false;
  }

  // Refuses (after saying so) an input that is the file the results go to.
  bool Accepts(const std::string& input, OsFile file, const CommandStreams& streams) const {
    FileIdentity id;
    if (!identity_ || !files_->IdentifyFile(file, &id) || !SameFile(id, *identity_)) return true;
    if (to_file_) {
      WriteFailure(streams, name_, Tr("the output file is also an input"));
    } else {
      WriteMessageLine(streams, std::string(kProgramName) + ": " + InputLabel(input) + ": " +
                                    Tr("the input file is also the standard output"));
    }
    return false;
  }

  OsFile file() const { return file_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;  // for messages
  FileSystem* files_ = nullptr;
  OsFile file_;
  OutputFile output_;
  bool begun_ = false;                    // output_ is begun and not yet committed
  bool to_file_ = false;                  // --output, not the results stream
  std::optional<FileIdentity> identity_;  // of a regular file the results replace
};

// Buffered output to a file that remembers its first failure.
class Output {
 public:
  Output(OsFile file, FileSystem& files) : file_(file), files_(files) {
    buffer_.reserve(kFlushAt + 4096);
  }
  std::string* buffer() { return &buffer_; }
  // Writes nothing before `bytes` are buffered (or the end), so that the
  // caller may still drop them.
  void HoldBack(std::size_t bytes) { flush_at_ = bytes; }
  void MaybeFlush() {
    if (buffer_.size() < flush_at_) return;
    Flush();
    flush_at_ = kFlushAt;
  }
  void Flush() {
    if (!failed() && !buffer_.empty()) failed_ = !files_.WriteAll(file_, buffer_, &error_);
    buffer_.clear();
  }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_.reason; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::size_t flush_at_ = kFlushAt;
  OsFile file_;
  FileSystem& files_;
  bool failed_ = false;
  FileError error_;
  std::string buffer_;
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The results of a CSV file held back before anything is written.
constexpr std::size_t kCsvHeldBack = std::size_t{2} << 20;

// Step 2: writes `text` to the results stream; the exit code. A failed
// write is said, as for the results.
int WriteText(const CommandStreams& streams, const std::string& text) {
  FileError error;
  if (streams.files->WriteText(streams.out, text, &error)) return kExitSuccess;
  WriteFailure(streams, Tr("standard output"), error.reason);
  return kExitFailure;
}

// Step 3.
void SeedFromOptions(const CliOptions& options) {
  if (options.seed) {
    SeedRandomSource(*options.seed);
  } else {
    SeedRandomSourceFromClock();
  }
}

// The whole of the file `name`.
bool ReadWholeFile(FileSystem& files, const std::string& name, std::string* bytes,
                   std::string* error) {
  OsFile file;
  FileError failure;
  if (!files.OpenForReading(name, &file, &failure)) {
    *error = failure.reason;
    return false;
  }
  bytes->clear();
  std::size_t got = 0;
  bool ok = true;
  do {
    const std::size_t size = bytes->size();
    bytes->resize(size + (1 << 20));
    ok = files.ReadSome(file, bytes->data() + size, 1 << 20, &got, &failure);
    bytes->resize(size + (ok ? got : 0));
  } while (ok && got > 0);
  FileError ignored;
  const bool closed = files.CloseOsFile(file, ok ? &failure : &ignored);
  if (!ok || !closed) *error = failure.reason;
  return ok && closed;
}

// The message for a default dictionary that cannot be read, around the
// system's reason: where the dictionary comes from and how to name another.
const char* MissingDefaultDictionary() {
#ifdef _WIN32
  // The Windows package keeps dict.txt in a data folder beside the programs.
  return Tr(
      "%s (the dictionary of --words: keep dict.txt in the data folder beside "
      "title-scramble.exe, or name another with --dict FILE)");
#else
  return Tr(
      "%s (the dictionary of --words: install python3-jieba, "
      "or name another with --dict FILE)");
#endif
}

// What word mode and --keep ask for, read before any input is opened.
struct WordFiles {
  WordDictionary dictionary;
  LockedKeywords keywords;
};

// Whether the whole file `bytes` is read in code page 936 (no mark, no
// --utf8) although it looks like UTF-8.
bool ReadsUtf8AsCodePage(std::string_view bytes, const CliOptions& options) {
  std::size_t mark = 0;
  if (options.utf8 || DetectTitleEncoding(bytes, &mark) != TitleEncoding::kAnsi) return false;
  Utf8Sniffer sniffer;
  sniffer.Feed(bytes);
  return sniffer.LooksLikeUtf8();
}

// The dictionary of word mode from the file `name` into *dictionary: from
// the word image (DefaultWordImagePath) when it is current for that file's
// bytes, else from the word list itself. False, after saying why, when the
// file cannot be read or holds no word; a missing or stale image is no
// failure.
bool ReadWordList(const std::string& name, const CliOptions& options, const CommandStreams& streams,
                  WordDictionary* dictionary) {
  FileSystem& files = *streams.files;
  std::shared_ptr<const FileBytes> text;
  FileError failure;
  if (!files.MapWholeFile(name, &text, &failure)) {
    WriteFailure(
        streams, name,
        options.dict ? failure.reason : Format(MissingDefaultDictionary(), failure.reason.c_str()));
    return false;
  }
  if (!WordDictionary::ListsAWord(text->bytes())) {
    WriteFailure(streams, name,
                 Tr("no dictionary words in it (one word a line: word frequency [tag])"));
    return false;
  }
  std::shared_ptr<const FileBytes> image;
  const std::string image_name = DefaultWordImagePath();
  if (image_name.empty() || !files.MapWholeFile(image_name, &image, &failure)) image.reset();
  *dictionary = WordModeDictionary(text->bytes(), options.shop_words,
                                   image ? image->bytes() : std::string_view(), image);
  return true;
}

// The locked keywords of the file `name` (read like a title file) into
// *keywords, read through *bytes, with a warning when a file without a mark
// looks like UTF-8. False, after saying why, when it cannot be
// read.
bool ReadKeywords(const std::string& name, const CliOptions& options, const CommandStreams& streams,
                  std::string* bytes, LockedKeywords* keywords) {
  std::string error;
  if (!ReadWholeFile(*streams.files, name, bytes, &error)) {
    WriteFailure(streams, name, error);
    return false;
  }
  if (ReadsUtf8AsCodePage(*bytes, options))
    WriteMessages(streams, Utf8KeywordsNotice(EscapeControls(name)));
  TitleLineSplitter splitter(options.utf8 ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi);
  splitter.Feed(*bytes);
  splitter.Finish();
  std::vector<std::u16string> lines;
  std::string line;
  while (splitter.Next(&line)) lines.push_back(DecodeTitleLine(line, splitter.encoding()));
  *keywords = LockedKeywords::FromLines(lines);
  return true;
}

// Step 3: refuses (after saying so) an output that is the dictionary of
// word mode or the keyword file, as it refuses one that is an input: the
// results would replace the file the run reads them by. The output is the
// --output file or a results stream that is a regular file.
bool OutputSparesWordFiles(const CliOptions& options, const CommandStreams& streams) {
  FileIdentity output;
  const bool to_file = options.output.has_value();
  FileSystem& system = *streams.files;
  const bool known = to_file ? system.IdentifyPath(*options.output, &output)
                             : system.IdentifyFile(streams.out, &output);
  if (!known || !output.regular) return true;
  const std::string dictionary = options.dict.value_or(DefaultDictionaryPath());
  const struct {
    const std::string* name;  // null when the run reads no such file
    const char* is_output;    // the message for --output
    const char* is_stdout;    // the message for the results stream
  } files[] = {
      {options.words ? &dictionary : nullptr, Tr("the output file is also the dictionary"),
       Tr("the dictionary is also the standard output")},
      {options.keep ? &*options.keep : nullptr, Tr("the output file is also the keyword file"),
       Tr("the keyword file is also the standard output")},
  };
  for (const auto& file : files) {
    FileIdentity id;
    if (file.name == nullptr || !system.IdentifyPath(*file.name, &id) || !SameFile(id, output)) {
      continue;
    }
    if (to_file) {
      WriteFailure(streams, *options.output, file.is_output);
    } else {
      WriteFailure(streams, *file.name, file.is_stdout);
    }
    return false;
  }
  return true;
}

// Step 3: reads the dictionary (word mode) and the keyword file. False,
// after saying why, when either cannot be read, does not fit in memory
// (/dev/zero never ends) or the dictionary holds no word.
bool ReadWordFiles(const CliOptions& options, const CommandStreams& streams, WordFiles* files) {
  std::string bytes;
  const std::string dictionary = options.dict.value_or(DefaultDictionaryPath());
  const std::string* reading = &dictionary;
  try {
    if (options.words) {
      if (!ReadWordList(dictionary, options, streams, &files->dictionary)) return false;
    }
    if (options.keep) {
      reading = &*options.keep;
      if (!ReadKeywords(*options.keep, options, streams, &bytes, &files->keywords)) return false;
    }
  } catch (const std::bad_alloc&) {
    WriteFailure(streams, *reading, Tr("too large for the memory available"));
    return false;
  }
  return true;
}

// The input names, each wildcard name replaced by the files it stands for.
void ExpandInputNames(FileSystem& files, CliOptions* options) {
  std::vector<std::string> names;
  for (const std::string& name : options->inputs) {
    for (std::string& file : files.ExpandFileName(name)) names.push_back(std::move(file));
  }
  options->inputs = std::move(names);
}

// Reads `file` (the input `name`) to its end, handing each piece read to
// take(bytes), which returns false to stop reading early. False (after
// saying why) when the input could not be read; true at its end or when
// take stopped it.
template <typename Take>
bool ReadChunks(const std::string& name, OsFile file, const CommandStreams& streams, Take&& take) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    std::size_t got = 0;
    FileError error;
    if (!streams.files->ReadSome(file, chunk.data(), chunk.size(), &got, &error)) {
      WriteFailure(streams, InputLabel(name), error.reason);
      return false;
    }
    if (got == 0 || !take(std::string_view(chunk.data(), got))) return true;
  }
}

// Step 5, one input (`name` as given, "-" for standard input): scrambles
// every line of `file` into `out`. Returns false (after saying why) when
// the input could not be read to its end or one of its lines did not fit
// in memory; a failed write is left to the caller.
bool ScrambleInput(const std::string& name, OsFile file, const CliOptions& options,
                   const CommandStreams& streams, ResultChecks* notes, Output* out) {
  StreamScrambler scrambler(options.scramble,
                            LineFormFor(options.utf8, options.bom, options.variants), notes, name);
  try {
    const bool read = ReadChunks(name, file, streams, [&](std::string_view bytes) {
      scrambler.Feed(bytes, out->buffer());
      out->MaybeFlush();
      return !out->failed();
    });
    if (!read) return false;
    if (out->failed()) return true;
    scrambler.Finish(out->buffer());
  } catch (const std::bad_alloc&) {
    out->buffer()->clear();
    out->buffer()->shrink_to_fit();
    WriteMessageLine(streams, std::string(kProgramName) + ": " + InputLabel(name) + ": " +
                                  Format(Tr("line %lld is too long for the memory available"),
                                         static_cast<long long>(scrambler.lines()) + 1));
    return false;
  }
  if (scrambler.ReadUtf8AsCodePage()) WriteMessages(streams, Utf8InputNotice(name));
  return true;
}

// What --csv asks of CsvInputScrambler.
CsvJob CsvJobFor(const CliOptions& options) {
  CsvJob job;
  job.scramble = options.scramble;
  job.variants = options.variants;
  std::u16string column;
  AppendUtf8Text(*options.csv, &column);
  job.column = ParseCsvColumn(column);
  job.separator = options.tsv ? CsvSeparator::kTab : CsvSeparator::kComma;
  job.unmarked = options.utf8 ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi;
  return job;
}

// Step 5 with --csv, one input: rewritten record by record into `out`.
// The input is read to its end whatever happens on the way, so that a
// failure is the one a run that read it whole first would have: a read
// error before a fault of the file, and that before a failed write (which
// is left to the caller). False (after saying why) on a fault.
bool ScrambleCsvFile(const std::string& name, OsFile file, const CliOptions& options,
                     const CommandStreams& streams, ResultChecks* notes, Output* out) {
  try {
    CsvInputScrambler csv(name, CsvJobFor(options), notes);
    bool fault = false;
    const bool read = ReadChunks(name, file, streams, [&](std::string_view bytes) {
      fault = !csv.Feed(bytes, out->buffer()) || fault;
      if (fault) {
        out->buffer()->clear();
      } else {
        out->MaybeFlush();
      }
      return true;
    });
    if (!read) return false;
    fault = fault || !csv.Finish(out->buffer());
    if (fault) {
      out->buffer()->clear();
      WriteMessages(streams, csv.message());
    }
    WriteMessages(streams, csv.Warnings());
    if (fault) return false;
  } catch (const std::bad_alloc&) {
    out->buffer()->clear();
    out->buffer()->shrink_to_fit();
    WriteMessageLine(streams, std::string(kProgramName) + ": " + InputLabel(name) + ": " +
                                  Tr("too large for the memory available"));
    return false;
  }
  return true;
}

// Steps 4 and 5: every input in turn, each opened just before it is read
// and closed after it, into the destination, which is left to be
// committed. The exit code so far.
int WriteResults(const CliOptions& options, const CommandStreams& streams, ResultChecks* notes,
                 Destination* destination) {
  if (!destination->Begin(options, streams)) return kExitFailure;
  Output out(destination->file(), *streams.files);
  // A fault of a CSV file found in its first results leaves even standard
  // output untouched.
  if (options.csv) out.HoldBack(kCsvHeldBack);
  if (!options.csv && options.bom) out.buffer()->append(kUtf8Mark);

  std::vector<std::string> names = options.inputs;
  if (names.empty()) names.emplace_back("-");
  for (const std::string& name : names) {
    const bool from_stdin = name == "-";
    OsFile file = streams.in;
    FileError error;
    if (!from_stdin && !streams.files->OpenForReading(name, &file, &error)) {
      WriteFailure(streams, name, error.reason);
      return kExitFailure;
    }
    const bool ok = destination->Accepts(name, file, streams) &&
                    (options.csv ? ScrambleCsvFile(name, file, options, streams, notes, &out)
                                 : ScrambleInput(name, file, options, streams, notes, &out));
    if (!from_stdin) streams.files->CloseOsFile(file, &error);
    if (!ok) return kExitFailure;
    if (out.failed()) break;
  }
  out.Flush();
  if (out.failed()) {
    WriteFailure(streams, destination->name(), out.error());
    return kExitFailure;
  }
  return kExitSuccess;
}

// Steps 4 to 7: the results, then the report of the notes (step 7). Every
// step that can fail the run, building the report included, comes before
// the output is committed: until then a failure, running out of memory
// too, leaves an existing output file as it was. The report is written
// after the commit, where a failure to write it changes nothing.
int ScrambleInputs(const CliOptions& options, const CommandStreams& streams, ResultChecks* notes) {
  std::string report;
  int status = kExitSuccess;
  {
    Destination destination;
    status = WriteResults(options, streams, notes, &destination);
    report = notes->Report(/*suggest_utf8=*/!options.csv);
    if (status == kExitSuccess && !destination.Commit(streams)) status = kExitFailure;
  }
  try {
    WriteMessages(streams, report);
  } catch (const std::bad_alloc&) {
    // The report is lost (a console's conversion); the results stand.
  }
  if (status == kExitSuccess && notes->HasTooLong()) status = kExitTooLong;
  return status;
}

int Run(int argc, const char* const* argv, const CommandStreams& streams) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, &options, &error)) {
    WriteMessages(streams, Format(Tr("%s: %s\nTry '%s --help' for more information.\n"),
                                  kProgramName, error.c_str(), kProgramName));
    return kExitUsage;
  }
  if (options.help) return WriteText(streams, CliUsage());
  if (options.version)
    return WriteText(streams, std::string(kProgramName) + " " + TS_VERSION + "\n");

  SeedFromOptions(options);
  AnsiCodePage();
  ExpandInputNames(*streams.files, &options);
  if (options.csv && options.inputs.size() > 1) {
    // Each file has its own header row and encoding: joined, they would
    // make no one well-formed file.
    const std::string error =
        Format(Tr("--csv rewrites one file at a time, but %llu input files are named"),
               static_cast<unsigned long long>(options.inputs.size()));
    WriteMessages(streams, Format(Tr("%s: %s\nTry '%s --help' for more information.\n"),
                                  kProgramName, error.c_str(), kProgramName));
    return kExitUsage;
  }
  if (!OutputSparesWordFiles(options, streams)) return kExitFailure;
  WordFiles word_files;
  if (!ReadWordFiles(options, streams, &word_files)) return kExitUsage;
  if (options.words) options.scramble.dictionary = &word_files.dictionary;
  if (!word_files.keywords.empty()) options.scramble.keywords = &word_files.keywords;

  ResultChecks notes(options.max_bytes);
  return ScrambleInputs(options, streams, &notes);
}

}  // namespace

CommandStreams StandardStreams(FileSystem& system) {
  return CommandStreams{StandardInputFile(), StandardOutputFile(), StandardErrorFile(), &system};
}

int RunCommand(int argc, const char* const* argv, const CommandStreams& streams) {
  try {
    return Run(argc, argv, streams);
  } catch (const std::bad_alloc&) {
    WriteMessageLine(streams, std::string(kProgramName) + ": " + Tr("out of memory"));
    return kExitFailure;
  }
}

int RunProcess(int argc, char** argv) {
  const std::vector<std::string> args = CommandLineArguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(args.size());
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  SystemFiles system;
  return RunCommand(static_cast<int>(pointers.size()), pointers.data(), StandardStreams(system));
}

}  // namespace ts
