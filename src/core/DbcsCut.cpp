#include "core/DbcsCut.h"

namespace ts {

namespace {

unsigned char ByteAt(std::string_view s, std::int64_t pos) {
  return static_cast<unsigned char>(s[static_cast<std::size_t>(pos - 1)]);
}

}  // namespace

ByteType GetByteType(std::string_view s, std::int64_t pos, const CodePage& cp) {
  const auto n = static_cast<std::int64_t>(s.size());
  if (pos < 1 || pos > n) return ByteType::kSingle;
  unsigned char b = ByteAt(s, pos);
  if (b == 0) return ByteType::kSingle;
  std::int64_t run = 0;
  for (std::int64_t q = pos - 1; q >= 1 && cp.IsLead(ByteAt(s, q)); --q) ++run;
  if (run % 2 == 1) return ByteType::kTrail;
  return cp.IsLead(b) ? ByteType::kLead : ByteType::kSingle;
}

std::string_view DbcsLeftView(std::string_view source, std::int64_t count, const CodePage& cp) {
  const auto n = static_cast<std::int64_t>(source.size());
  std::int64_t k = count;
  if (count >= 1 && count <= n && GetByteType(source, count, cp) == ByteType::kLead) k = count - 1;
  if (k <= 0) return {};
  if (k > n) k = n;
  return TrimAnsi(source.substr(0, static_cast<std::size_t>(k)));
}

std::string_view DbcsRightView(std::string_view source, std::int64_t count, const CodePage& cp) {
  const auto n = static_cast<std::int64_t>(source.size());
  std::int64_t k = count;
  // Byte n - count lies just before the last `count` bytes; there is one only
  // for a count of 0 to n - 1 (tested first: n - count overflows for a count
  // near the lowest 64-bit value).
  if (count >= 0 && count < n && GetByteType(source, n - count, cp) == ByteType::kLead) {
    k = count - 1;
  }
  if (k <= 0) return {};
  if (k > n) k = n;
  return TrimAnsi(source.substr(static_cast<std::size_t>(n - k)));
}

AnsiString DbcsLeftStr(std::string_view source, std::int64_t count, const CodePage& cp) {
  return AnsiString(DbcsLeftView(source, count, cp));
}

AnsiString DbcsRightStr(std::string_view source, std::int64_t count, const CodePage& cp) {
  return AnsiString(DbcsRightView(source, count, cp));
}

}  // namespace ts
