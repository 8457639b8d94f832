// Scrambles one input stream of titles into output lines, piece by piece,
// in memory that does not grow with the input (beyond its longest line).
//
// Input is a title file (TitleFile.h): a mark picks UTF-8 or UTF-16, else
// the code page, or UTF-8 when `utf8` is set. Every line becomes one output
// line: code page 936 ended by CR LF, or with `utf8` UTF-8 ended by LF.
#ifndef TS_CLI_STREAMSCRAMBLER_H_
#define TS_CLI_STREAMSCRAMBLER_H_

#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/ScrambleSettings.h"
#include "core/TitleFile.h"

namespace ts {

class StreamScrambler {
 public:
  StreamScrambler(const ScrambleSettings& settings, bool utf8, const CodePage& cp = AnsiCodePage());

  // Takes the next bytes of the input; appends the lines they complete.
  void Feed(std::string_view bytes, std::string* out);
  // Ends the input; appends its last line, if any.
  void Finish(std::string* out);

 private:
  void Drain(std::string* out);

  ScrambleSettings settings_;
  bool utf8_;
  const CodePage& cp_;
  TitleLineSplitter splitter_;
  std::string line_;
};

}  // namespace ts

#endif  // TS_CLI_STREAMSCRAMBLER_H_
