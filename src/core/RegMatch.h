// A small regular-expression matcher over text, and the pattern test built
// on it.
//
// TRegExpr compiles an ECMAScript-style expression and searches a text for
// it. A fresh matcher matches case-insensitively: a character matches a
// class member when it or its case partner equals it. The partner of a
// character below U+20AC is its upper-case form where upper-casing changes
// it, else its lower-case form; from U+20AC on a character is its own
// partner, and no character outside ASCII has an ASCII partner. That is the
// only setting the word-character test depends on. Text is handed over code
// unit by code unit, so nothing is lost.
//
// A bad expression throws std::regex_error from SetExpression (and so from
// IsRegMatch, after the matcher is gone).
#ifndef TS_CORE_REGMATCH_H_
#define TS_CORE_REGMATCH_H_

#include <regex>
#include <string>
#include <string_view>

namespace ts {

class TRegExpr {
 public:
  TRegExpr() = default;

  // Case-insensitive matching; on in a fresh matcher. Takes effect at the
  // next SetExpression.
  void SetModifierI(bool on) { modifier_i_ = on; }

  // Compiles `expression`. Throws std::regex_error when it is not valid.
  void SetExpression(std::u16string_view expression);

  // True when the expression matches at some position of `input`, from its
  // first character up to the position just after its last.
  bool Exec(std::u16string_view input) const;

 private:
  bool modifier_i_ = true;
  std::wregex regex_;
};

// True when `pattern` matches somewhere in `input`, with a fresh matcher
// made and released within the call.
bool IsRegMatch(std::u16string_view input, std::u16string_view pattern);

}  // namespace ts

#endif  // TS_CORE_REGMATCH_H_
