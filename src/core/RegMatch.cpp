#include "core/RegMatch.h"

#include <locale>

#include "core/CaseMap.h"

namespace ts {

namespace {

// Case folding for case-insensitive matching (CaseMap.h): the case partner
// of a character below U+20AC is its upper-case form where upper-casing
// changes it, else its lower-case form; a character from U+20AC on is its own
// partner, and no character outside ASCII takes an ASCII letter as partner,
// so the ASCII letters stay the only matches of an ASCII letter.
class CasePartnerCtype : public std::ctype<wchar_t> {
 protected:
  char_type do_toupper(char_type c) const override { return Fold(c, true); }
  char_type do_tolower(char_type c) const override { return Fold(c, false); }
  const char_type* do_toupper(char_type* low, const char_type* high) const override {
    for (; low < high; ++low) *low = Fold(*low, true);
    return high;
  }
  const char_type* do_tolower(char_type* low, const char_type* high) const override {
    for (; low < high; ++low) *low = Fold(*low, false);
    return high;
  }

 private:
  // Matching sees only UTF-16 code units (Widen), whatever the width of
  // wchar_t.
  static wchar_t Fold(wchar_t c, bool upper) {
    const auto unit = static_cast<char16_t>(c);
    return static_cast<wchar_t>(upper ? UpperCase(unit) : LowerCase(unit));
  }
};

// The locale every matcher uses: classic, but for its case folding.
const std::locale& MatcherLocale() {
  static const std::locale locale(std::locale::classic(), new CasePartnerCtype);
  return locale;
}

std::wstring Widen(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

void TRegExpr::SetExpression(std::u16string_view expression) {
  // The same case folding whatever locale the program runs in.
  regex_.imbue(MatcherLocale());
  auto flags = std::regex_constants::ECMAScript;
  if (modifier_i_) flags |= std::regex_constants::icase;
  regex_.assign(Widen(expression), flags);
}

bool TRegExpr::Exec(std::u16string_view input) const {
  std::wstring wide = Widen(input);
  return std::regex_search(wide, regex_);
}

bool IsRegMatch(std::u16string_view input, std::u16string_view pattern) {
  TRegExpr matcher;
  matcher.SetExpression(pattern);
  return matcher.Exec(input);
}

}  // namespace ts
