// Cuts from the front or the end of an ANSI string that never keep half of a
// double-byte character, and the byte-type test and trimming they rest on.
//
// Positions and counts are in bytes; positions are 1-based. The results are
// trimmed: leading and trailing bytes of value 0x20 or below are dropped.
// No routine here fails: every source and count gives a result. Counts are
// 64-bit so that a title longer than 2 GB still cuts correctly.
#ifndef TS_CORE_DBCSCUT_H_
#define TS_CORE_DBCSCUT_H_

#include <cstdint>
#include <string_view>

#include "core/AllType.h"
#include "core/CodePage.h"

namespace ts {

enum class ByteType { kSingle, kLead, kTrail };

// The type of byte `pos` of `s`. A NUL byte and a position outside 1..size
// are single bytes. Otherwise the run of lead-set bytes directly before pos
// decides: an odd run makes it a trail byte; an even one (or none) makes it
// a lead byte when its value is in the lead-byte set, else a single byte.
ByteType GetByteType(std::string_view s, std::int64_t pos, const CodePage& cp = AnsiCodePage());

// `s` without its leading and trailing bytes of value 0x20 or below.
inline std::string_view TrimAnsi(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size() && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
  if (begin == s.size()) return {};
  std::size_t end = s.size();
  while (static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
  return s.substr(begin, end - begin);
}

// The first `count` bytes of `source`, one fewer when byte `count` is a lead
// byte; nothing for a count of 0 or below, all of it beyond its length.
// Trimmed.
AnsiString DbcsLeftStr(std::string_view source, std::int64_t count,
                       const CodePage& cp = AnsiCodePage());

// The last `count` bytes of `source`, one fewer when the byte just before
// them is a lead byte; nothing for a count of 0 or below, all of it at or
// beyond its length. Trimmed.
AnsiString DbcsRightStr(std::string_view source, std::int64_t count,
                        const CodePage& cp = AnsiCodePage());

// DbcsLeftStr and DbcsRightStr as views into `source`, for callers that
// need no copy.
std::string_view DbcsLeftView(std::string_view source, std::int64_t count,
                              const CodePage& cp = AnsiCodePage());
std::string_view DbcsRightView(std::string_view source, std::int64_t count,
                               const CodePage& cp = AnsiCodePage());

}  // namespace ts

#endif  // TS_CORE_DBCSCUT_H_
