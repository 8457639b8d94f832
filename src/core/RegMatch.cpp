#include "core/RegMatch.h"

#include <locale>

namespace ts {

namespace {

std::wstring Widen(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

void TRegExpr::SetExpression(std::u16string_view expression) {
  // The classic locale keeps case folding to ASCII, whatever locale the
  // program runs in.
  regex_.imbue(std::locale::classic());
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
