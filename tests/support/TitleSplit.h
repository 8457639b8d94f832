// The split of a title at its start, written out the plain way for tests
// and fuzz targets to compare the scrambler against: the prefix (the first
// `start` bytes, never half a character, trimmed) stays in front, the tail
// (the rest, trimmed) is what gets cut and reordered. A start that falls on
// a lead byte puts the whole character into the tail.
#ifndef TS_TESTS_SUPPORT_TITLESPLIT_H_
#define TS_TESTS_SUPPORT_TITLESPLIT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/DbcsCut.h"

namespace ts::test {

struct TitleSplit {
  std::string prefix;  // ANSI bytes
  std::string tail;    // ANSI bytes
};

inline TitleSplit SplitTitleAtStart(std::string_view title, std::int64_t start,
                                    const CodePage& cp = AnsiCodePage()) {
  const auto n = static_cast<std::int64_t>(title.size());
  TitleSplit split;
  if (start >= 1 && start <= n && GetByteType(title, start, cp) == ByteType::kLead) {
    split.prefix = DbcsLeftStr(title, start - 1, cp);
    split.tail = DbcsRightStr(title, n - start + 1, cp);
  } else {
    split.prefix = DbcsLeftStr(title, start, cp);
    split.tail = DbcsRightStr(title, n - start, cp);
  }
  return split;
}

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_TITLESPLIT_H_
