// DbcsLeftStr, DbcsRightStr and TrimAnsi over any bytes and count.
//
// Input: one flag byte (bit 0: the single-byte code page instead of 936;
// bits 1-2 pick the count: 0 one signed byte, 1 a 64-bit value, 2 the
// source's length minus one signed byte, 3 a 32-bit value), the count, then
// the source's bytes.
//
// Checks, judging byte types by GetByteType on the whole source:
//  - each cut is trimmed and is the part of its region (the first or last
//    `count` bytes) left after trimming, less at most the one byte that
//    would split a double-byte character at the cut;
//  - it never begins with a trail byte, and never ends with a lead byte
//    whose trail byte it cuts off (a trail byte of 0x20 or below is not one
//    the code page has: trimming drops it byte by byte);
//  - split at a start the way TitleOutOrder splits a title, prefix and tail
//    leave out nothing but bytes of 0x20 or below at the ends and the seam;
//  - on the single-byte code page no cut is ever shortened.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Properties.h"
#include "core/DbcsCut.h"
#include "support/TitleSplit.h"

namespace {

using ts::ByteType;
using ts::fuzz::Hex;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool AllBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), IsBlank); }

// Index of the first byte above 0x20, or the size.
std::size_t FirstNonBlank(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// One past the index of the last byte above 0x20, or 0.
std::size_t EndNonBlank(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return e;
}

// Where piece [begin, end) of `s` ends: never on a lead byte whose trail
// byte lies outside it, unless that trail byte is a blank one.
bool EndsWhole(std::string_view s, std::size_t end, const ts::CodePage& cp) {
  if (end == 0) return true;
  if (ts::GetByteType(s, static_cast<std::int64_t>(end), cp) != ByteType::kLead) return true;
  return end == s.size() || IsBlank(s[end]);
}

void CheckLeft(std::string_view s, std::int64_t count, const ts::CodePage& cp) {
  const std::string r = ts::DbcsLeftStr(s, count, cp);
  const auto n = static_cast<std::int64_t>(s.size());
  const auto detail = [&] {
    return "DbcsLeftStr(" + Hex(s) + ", " + std::to_string(count) + ") = " + Hex(r);
  };
  TS_FUZZ_CHECK(ts::TrimAnsi(r) == r, detail());

  const auto m = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, n));
  // The lead byte at the cut, which the cut leaves out.
  const bool drops_lead =
      count >= 1 && count <= n && ts::GetByteType(s, count, cp) == ByteType::kLead;
  const std::size_t begin = FirstNonBlank(s);
  const std::size_t end = r.empty() ? 0 : begin + r.size();
  if (!r.empty()) {
    TS_FUZZ_CHECK(end <= m && s.substr(begin, r.size()) == r, detail());
    TS_FUZZ_CHECK(ts::GetByteType(s, static_cast<std::int64_t>(begin) + 1, cp) != ByteType::kTrail,
                  detail());
    TS_FUZZ_CHECK(EndsWhole(s, end, cp), detail());
    if (end == s.size() && ts::GetByteType(s, n, cp) == ByteType::kLead) {
      TS_FUZZ_CHECK(count > n, detail());  // a lone lead byte at the end goes only with all
    }
  }
  const std::size_t kept_to = drops_lead ? m - 1 : m;
  TS_FUZZ_CHECK(end <= kept_to, detail());
  TS_FUZZ_CHECK(AllBlank(s.substr(end, kept_to - end)), detail());
  if (!cp.HasLeadBytes()) {
    TS_FUZZ_CHECK(r == ts::TrimAnsi(s.substr(0, m)), detail());
  }
}

void CheckRight(std::string_view s, std::int64_t count, const ts::CodePage& cp) {
  const std::string r = ts::DbcsRightStr(s, count, cp);
  const auto n = static_cast<std::int64_t>(s.size());
  const auto detail = [&] {
    return "DbcsRightStr(" + Hex(s) + ", " + std::to_string(count) + ") = " + Hex(r);
  };
  TS_FUZZ_CHECK(ts::TrimAnsi(r) == r, detail());

  const auto m = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, n));
  const std::size_t region = s.size() - m;  // index of the region's first byte
  // The byte just before the region is a lead byte: the region's first
  // byte is its trail byte, which the cut leaves out.
  const bool drops_trail =
      count >= 0 && count < n && ts::GetByteType(s, n - count, cp) == ByteType::kLead;
  const std::size_t end = EndNonBlank(s);
  const std::size_t begin = r.empty() ? s.size() : end - std::min(end, r.size());
  if (!r.empty()) {
    TS_FUZZ_CHECK(r.size() <= end && begin >= region && s.substr(begin, r.size()) == r, detail());
    TS_FUZZ_CHECK(ts::GetByteType(s, static_cast<std::int64_t>(begin) + 1, cp) != ByteType::kTrail,
                  detail());
    TS_FUZZ_CHECK(EndsWhole(s, end, cp), detail());
  }
  const std::size_t kept_from = std::min(drops_trail ? region + 1 : region, s.size());
  TS_FUZZ_CHECK(begin >= kept_from, detail());
  TS_FUZZ_CHECK(AllBlank(s.substr(kept_from, begin - std::min(begin, kept_from))), detail());
  if (!cp.HasLeadBytes()) {
    TS_FUZZ_CHECK(r == ts::TrimAnsi(s.substr(region)), detail());
  }
}

// The split of TitleOutOrder at start `start` (a 32-bit value there).
void CheckSplit(std::string_view s, std::int64_t start, const ts::CodePage& cp) {
  const ts::test::TitleSplit split = ts::test::SplitTitleAtStart(s, start, cp);
  const std::string& prefix = split.prefix;
  const std::string& tail = split.tail;
  const auto detail = [&] {
    return "split of " + Hex(s) + " at " + std::to_string(start) + ": prefix " + Hex(prefix) +
           " tail " + Hex(tail);
  };
  const std::size_t prefix_end = prefix.empty() ? 0 : FirstNonBlank(s) + prefix.size();
  const std::size_t tail_begin = tail.empty() ? s.size() : EndNonBlank(s) - tail.size();
  TS_FUZZ_CHECK(prefix_end <= tail_begin, detail());
  TS_FUZZ_CHECK(static_cast<std::int64_t>(prefix_end) <= std::max<std::int64_t>(start, 0),
                detail());
  TS_FUZZ_CHECK(AllBlank(s.substr(prefix_end, tail_begin - prefix_end)), detail());
  TS_FUZZ_CHECK(EndsWhole(s, prefix_end, cp), detail());
}

void CheckTrim(std::string_view s) {
  const std::string_view t = ts::TrimAnsi(s);
  const auto detail = [&] { return "TrimAnsi(" + Hex(s) + ") = " + Hex(t); };
  TS_FUZZ_CHECK(ts::TrimAnsi(t) == t, detail());
  TS_FUZZ_CHECK(t.empty() == AllBlank(s), detail());
  const std::size_t begin = FirstNonBlank(s);
  TS_FUZZ_CHECK(t.empty() || (s.substr(begin, t.size()) == t && EndNonBlank(s) == begin + t.size()),
                detail());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ts::fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  const ts::CodePage& cp = ts::fuzz::FuzzCodePage((flags & 1) != 0);
  const int mode = (flags >> 1) & 3;
  std::int64_t count = 0;
  switch (mode) {
    case 0:
      count = static_cast<std::int8_t>(input.Byte());
      break;
    case 1:
      count = input.Int64();
      break;
    case 2:
      count = static_cast<std::int8_t>(input.Byte());  // from the end; set below
      break;
    default:
      count = input.Int32();
      break;
  }
  const std::string_view source = input.Rest();
  if (mode == 2) count = static_cast<std::int64_t>(source.size()) - count;

  CheckLeft(source, count, cp);
  CheckRight(source, count, cp);
  CheckSplit(source,
             std::clamp<std::int64_t>(count, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()),
             cp);
  CheckTrim(source);
  return 0;
}
