#include "core/ScrambleLine.h"

#include "core/TitleScrambler.h"

namespace ts {

std::u16string ScrambleTextLine(std::u16string_view line, const ScrambleSettings& settings,
                                const CodePage& cp) {
  return ScrambleTextLine(line, settings.level, settings.start, cp);
}

std::u16string ScrambleTextLine(std::u16string_view line, std::int32_t level, std::int32_t start,
                                const CodePage& cp) {
  return cp.ToText(TitleOutOrder(cp.ToAnsi(line), level, start, cp));
}

void AppendScrambledAnsiLine(std::string_view line, const ScrambleSettings& settings,
                             std::string* out, const CodePage& cp) {
  AppendScrambledAnsiLine(line, settings.level, settings.start, out, cp);
}

void AppendScrambledAnsiLine(std::string_view line, std::int32_t level, std::int32_t start,
                             std::string* out, const CodePage& cp) {
  // A line that survives the trip to text and back unchanged is its own ANSI
  // form, and its result, made of the same characters, survives the trip back
  // as well.
  if (AppendExactTitleOutOrder(line, level, start, out, cp)) return;
  AnsiString result = TitleOutOrder(cp.ToAnsi(cp.ToText(line)), level, start, cp);
  cp.AppendAnsi(cp.ToText(result), out);
}

}  // namespace ts
