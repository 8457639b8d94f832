#include "core/TitleSpans.h"

#include <array>

#include "core/WordChar.h"

namespace ts {

namespace {

// The ASCII form of a full-width character U+FF01..U+FF5E, else c itself.
constexpr char16_t Narrow(char16_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFEE0 : c; }

constexpr bool IsJoiner(char16_t c) {
  switch (Narrow(c)) {
    case u'.':
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'%':
    case u'#':
    case u'&':
    case u'_':
      return true;
    default:
      return false;
  }
}

bool IsTrailing(char16_t c) {
  const char16_t n = Narrow(c);
  return n == u'%' || n == u'+';
}

// The closing bracket of the opening bracket c, or 0.
char16_t ClosingOf(char16_t c) {
  switch (c) {
    case u'【':
      return u'】';
    case u'（':
      return u'）';
    case u'(':
      return u')';
    case u'「':
      return u'」';
    case u'《':
      return u'》';
    case u'[':
      return u']';
    case u'〔':
      return u'〕';
    case u'〖':
      return u'〗';
    case u'『':
      return u'』';
    case u'“':
      return u'”';
    default:
      return 0;
  }
}

}  // namespace

bool IsUnitAlnum(char16_t c) {
  const char16_t n = Narrow(c);
  return (n >= u'0' && n <= u'9') || (n >= u'A' && n <= u'Z') || (n >= u'a' && n <= u'z');
}

bool IsUnitChar(char16_t c) {
  // The ASCII letters, digits and joiners; a full-width one is its ASCII
  // form moved by 0xFEE0.
  static constexpr std::array<bool, 128> kUnit = [] {
    std::array<bool, 128> table{};
    for (char16_t a = 0; a < 128; ++a) {
      table[a] = (a >= u'0' && a <= u'9') || (a >= u'A' && a <= u'Z') || (a >= u'a' && a <= u'z') ||
                 IsJoiner(a);
    }
    return table;
  }();
  const char16_t n = Narrow(c);
  return n < 128 && kUnit[n];
}

void MarkGapsInsideUnits(std::u16string_view text, std::vector<std::uint8_t>* inside) {
  const std::size_t n = text.size();
  // Runs of ASCII word characters, as outside word mode.
  for (std::size_t i = 1; i < n; ++i) {
    if (IsWordChar(text[i - 1]) && IsWordChar(text[i])) (*inside)[i] = 1;
  }
  // Units: letters and digits, joiners between two of them, and a trailing
  // % or +.
  std::size_t i = 0;
  while (i < n) {
    if (!IsUnitAlnum(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;  // the unit is [i, end)
    for (;;) {
      std::size_t j = end;
      while (j < n && IsUnitAlnum(text[j])) ++j;
      end = j;
      std::size_t k = j;
      while (k < n && IsJoiner(text[k])) ++k;
      if (k > j && k < n && IsUnitAlnum(text[k])) {
        end = k;  // the joiners stand between two letters or digits
        continue;
      }
      while (end < n && IsTrailing(text[end])) ++end;
      break;
    }
    for (std::size_t p = i + 1; p < end; ++p) (*inside)[p] = 1;
    i = end;
  }
}

void MarkGapsInsideGroups(std::u16string_view text, std::vector<std::uint8_t>* inside) {
  const std::size_t n = text.size();
  // Closing brackets known to be missing from some offset on: a search for
  // one is made at most once after it failed, so the scan stays linear.
  std::u16string_view missing_from_here;
  char16_t missing[16];
  std::size_t missing_count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t closing = ClosingOf(text[i]);
    if (closing == 0) continue;
    missing_from_here = std::u16string_view(missing, missing_count);
    if (missing_from_here.find(closing) != std::u16string_view::npos) continue;
    const std::size_t j = text.find(closing, i + 1);
    if (j == std::u16string_view::npos) {
      missing[missing_count++] = closing;  // at most one of each of the ten kinds
      continue;
    }
    for (std::size_t p = i + 1; p <= j; ++p) (*inside)[p] = 1;
    i = j;
  }
}

}  // namespace ts
