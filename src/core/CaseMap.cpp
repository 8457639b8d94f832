/*
 * Maps a UTF-16 unit to upper or lower case: ASCII by arithmetic, anything else by binary search
 * in the mapping tables, returning the unit itself where no mapping exists.
 */
#include "core/CaseMap.h"

#include <algorithm>

namespace ts {

namespace {

char16_t Look(const CaseMapping* table, std::size_t count, char16_t c) {
  const CaseMapping* end = table + count;
  const CaseMapping* it =
      std::lower_bound(table, end, c, [](const CaseMapping& m, char16_t x) { return m.from < x; });
  // lower_bound relies on each table being sorted by `from`.
  return it != end && it->from == c ? it->to : c;
}

}  // namespace

char16_t UpperCase(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  return Look(kUpperCaseMappings, kUpperCaseMappingsCount, c);
}

char16_t LowerCase(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  return Look(kLowerCaseMappings, kLowerCaseMappingsCount, c);
}

}  // namespace ts
