#include "cli/StreamScrambler.h"

#include "core/ScrambleLine.h"
#include "core/Unicode.h"

namespace ts {

StreamScrambler::StreamScrambler(const ScrambleSettings& settings, bool utf8, const CodePage& cp)
    : settings_(settings),
      utf8_(utf8),
      cp_(cp),
      splitter_(utf8 ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi) {}

void StreamScrambler::Feed(std::string_view bytes, std::string* out) {
  splitter_.Feed(bytes);
  Drain(out);
}

void StreamScrambler::Finish(std::string* out) {
  splitter_.Finish();
  Drain(out);
}

void StreamScrambler::Drain(std::string* out) {
  while (splitter_.Next(&line_)) {
    const TitleEncoding encoding = splitter_.encoding();
    if (encoding == TitleEncoding::kAnsi && !utf8_) {
      AppendScrambledAnsiLine(line_, settings_, out, cp_);
      out->append("\r\n");
      continue;
    }
    std::u16string result = ScrambleTextLine(DecodeTitleLine(line_, encoding, cp_), settings_, cp_);
    if (utf8_) {
      AppendUtf8(result, out);
      out->push_back('\n');
    } else {
      cp_.AppendAnsi(result, out);
      out->append("\r\n");
    }
  }
}

}  // namespace ts
