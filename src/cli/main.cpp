// title-scramble: scrambles item titles from files or standard input, one
// result line for every title, exactly as the window's batch run does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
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

void Complain(const std::string& what, int err) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), std::strerror(err));
}

// Buffered output to a file descriptor that remembers its first failure.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buffer_.reserve(kFlushAt + 4096); }
  std::string* buffer() { return &buffer_; }
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  bool Flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    buffer_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

struct Input {
  std::string name;  // as given; "-" for standard input
  int fd = -1;
};

// Scrambles every line of one input into `out`. Returns false (after
// saying why) when the input could not be read to its end.
bool ScrambleInput(const Input& input, const CliOptions& options, Output* out) {
  StreamScrambler scrambler(options.level, options.start, options.utf8);
  std::vector<char> chunk(1 << 16);
  for (;;) {
    ssize_t n = ::read(input.fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Complain(input.name == "-" ? "standard input" : input.name, errno);
      return false;
    }
    if (n == 0) break;
    scrambler.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)), out->buffer());
    out->MaybeFlush();
    if (out->error() != 0) return true;  // reported by the caller
  }
  scrambler.Finish(out->buffer());
  return true;
}

int Run(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                 error.c_str(), kProgram);
    return 2;
  }
  if (options.help) {
    std::fputs(CliUsage().c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, TS_VERSION);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }

  // The random source is seeded once, before anything draws.
  if (options.seed) {
    SeedRandomSource(*options.seed);
  } else {
    SeedRandomSourceFromClock();
  }
  AnsiCodePage();

  // Open every input first, so that a missing one stops the run before
  // the output is created or emptied.
  if (options.inputs.empty()) options.inputs.emplace_back("-");
  std::vector<Input> inputs;
  bool inputs_ok = true;
  for (const std::string& name : options.inputs) {
    Input input{name, STDIN_FILENO};
    if (name != "-") {
      input.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (input.fd < 0) {
        Complain(name, errno);
        inputs_ok = false;
        continue;
      }
      if (::fstat(input.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        Complain(name, EISDIR);
        ::close(input.fd);
        inputs_ok = false;
        continue;
      }
    }
    inputs.push_back(input);
  }
  if (!inputs_ok) return 1;

  int out_fd = STDOUT_FILENO;
  if (options.output) {
    // Refuse to empty a file that is also being read.
    struct stat out_st {};
    if (::stat(options.output->c_str(), &out_st) == 0 && S_ISREG(out_st.st_mode)) {
      for (const Input& input : inputs) {
        struct stat in_st {};
        if (::fstat(input.fd, &in_st) == 0 && in_st.st_dev == out_st.st_dev &&
            in_st.st_ino == out_st.st_ino) {
          std::fprintf(stderr, "%s: %s: the output file is also an input\n", kProgram,
                       options.output->c_str());
          return 1;
        }
      }
    }
    out_fd = ::open(options.output->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out_fd < 0) {
      Complain(*options.output, errno);
      return 1;
    }
  }

  Output out(out_fd);
  bool ok = true;
  for (const Input& input : inputs) {
    if (!ScrambleInput(input, options, &out)) ok = false;
    if (input.fd != STDIN_FILENO) ::close(input.fd);
    if (out.error() != 0) break;
  }
  out.Flush();
  if (out_fd != STDOUT_FILENO && ::close(out_fd) != 0 && out.error() == 0) {
    Complain(*options.output, errno);
    return 1;
  }
  if (out.error() != 0) {
    Complain(options.output ? *options.output : "standard output", out.error());
    return 1;
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace ts

int main(int argc, char** argv) { return ts::Run(argc, argv); }
