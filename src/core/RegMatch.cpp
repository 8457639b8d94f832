#include "core/RegMatch.h"

#include <clocale>
#include <cwctype>
#include <locale>

namespace ts {

namespace {

// Case folding for case-insensitive matching. The case partner of a
// character below U+20AC is its upper-case form where upper-casing changes
// it, else its lower-case form (Unicode simple case mappings); a character
// from U+20AC on is its own partner. A character outside ASCII never takes
// an ASCII letter as partner (U+0130, U+0131 and U+017F would), so the
// ASCII letters stay the only matches of an ASCII letter.
class CasePartnerCtype : public std::ctype<wchar_t> {
 public:
  CasePartnerCtype() : unicode_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
  ~CasePartnerCtype() override {
    if (unicode_ != nullptr) freelocale(unicode_);
  }
  CasePartnerCtype(const CasePartnerCtype&) = delete;
  CasePartnerCtype& operator=(const CasePartnerCtype&) = delete;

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
  wchar_t Fold(wchar_t c, bool upper) const {
    if (c < 0x80) {
      if (upper && c >= L'a' && c <= L'z') return c - L'a' + L'A';
      if (!upper && c >= L'A' && c <= L'Z') return c - L'A' + L'a';
      return c;
    }
    if (c >= 0x20AC || unicode_ == nullptr) return c;
    auto folded = static_cast<wchar_t>(upper ? towupper_l(static_cast<wint_t>(c), unicode_)
                                             : towlower_l(static_cast<wint_t>(c), unicode_));
    return folded < 0x80 ? c : folded;
  }

  locale_t unicode_;
};

// The locale every matcher uses: classic, but for its case folding.
const std::locale& MatcherLocale() {
  static const std::locale locale(std::locale::classic(), new CasePartnerCtype);
  return locale;
}

std::wstring Widen(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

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
