// Word characters: the characters a cut never separates from a neighbouring
// word character, so that runs of ASCII letters, digits and ".+-*" stay
// whole (brand names, model numbers, sizes).
//
// WordCharPattern is the expression that defines them; IsWordChar is the
// same test as IsRegMatch(c, WordCharPattern) for every UTF-16 code unit,
// done by table.
#ifndef TS_CORE_WORDCHAR_H_
#define TS_CORE_WORDCHAR_H_

namespace ts {

inline constexpr char16_t WordCharPattern[] = u"[a-z0-9A-Z\\.\\+\\-\\*]";

// True for a to z, A to Z, 0 to 9, '.', '+', '-' and '*'.
inline bool IsWordChar(char16_t c) {
  if (c > u'z') return false;
  if (c >= u'a') return true;
  if (c >= u'A' && c <= u'Z') return true;
  if (c >= u'0' && c <= u'9') return true;
  return c == u'.' || c == u'+' || c == u'-' || c == u'*';
}

}  // namespace ts

#endif  // TS_CORE_WORDCHAR_H_
