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

constexpr std::uint8_t kAlnumClass = kUnitAlnum;
constexpr std::uint8_t kJoinerClass = kUnitJoiner;  // IsJoiner
constexpr std::uint8_t kTrailingClass = kUnitTrailing;
constexpr std::uint8_t kWordClass = kUnitWordChar;  // IsWordChar (ASCII only)

// The classes of the ASCII characters.
constexpr std::array<std::uint8_t, 128> kAsciiClasses = [] {
  std::array<std::uint8_t, 128> table{};
  for (char16_t a = 0; a < 128; ++a) {
    const bool alnum =
        (a >= u'0' && a <= u'9') || (a >= u'A' && a <= u'Z') || (a >= u'a' && a <= u'z');
    table[a] = static_cast<std::uint8_t>(
        (alnum ? kAlnumClass : 0) | (IsJoiner(a) ? kJoinerClass : 0) |
        (a == u'%' || a == u'+' ? kTrailingClass : 0) | (kWordChars[a] ? kWordClass : 0));
  }
  return table;
}();

// The classes of any character: a full-width one (U+FF01..U+FF5E) has
// those of its ASCII form, but is no word character.
std::uint8_t ClassOf(char16_t c) {
  if (c < 128) return kAsciiClasses[c];
  if (c >= 0xFF01 && c <= 0xFF5E) return kAsciiClasses[c - 0xFEE0] & ~kWordClass;
  return 0;
}

// The closing bracket of the opening bracket c, or 0.
char16_t ClosingOf(char16_t c) {
  // Every opening bracket but （ lies below U+3017, and most characters of
  // a title above it; below “ there are only ( and [.
  if (c > u'〖') return c == u'（' ? u'）' : 0;
  if (c < u'“') return c == u'(' ? u')' : c == u'[' ? u']' : 0;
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

// Calls mark(p) for every gap p inside a unit of the n characters whose
// classes class_of(i) gives.
template <typename ClassOfAt, typename Mark>
void MarkUnits(std::size_t n, ClassOfAt&& class_of, Mark&& mark) {
  const auto has = [&class_of](std::size_t i, std::uint8_t classes) {
    return (class_of(i) & classes) != 0;
  };
  // Runs of ASCII word characters, as outside word mode.
  std::uint8_t before = n > 0 ? class_of(0) : 0;
  for (std::size_t i = 1; i < n; ++i) {
    const std::uint8_t here = class_of(i);
    if (before & here & kWordClass) mark(i);
    before = here;
  }
  // Units: letters and digits, joiners between two of them, and a trailing
  // % or +.
  std::size_t i = 0;
  while (i < n) {
    if (!has(i, kAlnumClass)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;  // the unit is [i, end)
    for (;;) {
      std::size_t j = end;
      while (j < n && has(j, kAlnumClass)) ++j;
      end = j;
      std::size_t k = j;
      while (k < n && has(k, kJoinerClass)) ++k;
      if (k > j && k < n && has(k, kAlnumClass)) {
        end = k;  // the joiners stand between two letters or digits
        continue;
      }
      while (end < n && has(end, kTrailingClass)) ++end;
      break;
    }
    for (std::size_t p = i + 1; p < end; ++p) mark(p);
    i = end;
  }
}

}  // namespace

bool IsUnitAlnum(char16_t c) { return (ClassOf(c) & kAlnumClass) != 0; }

bool IsUnitChar(char16_t c) { return (ClassOf(c) & (kAlnumClass | kJoinerClass)) != 0; }

std::uint8_t UnitClassOf(char16_t c) { return ClassOf(c); }

void MarkGapsInsideUnits(std::u16string_view text, std::vector<std::uint8_t>* inside) {
  const std::size_t n = text.size();
  std::uint8_t* marks = inside->data();
  // The unmarked entries keep their values, the marked ones become 1.
  MarkUnits(
      n, [&text](std::size_t i) { return ClassOf(text[i]); },
      [marks](std::size_t p) { marks[p] = 1; });
}

void MarkGapsInsideUnitsOfClasses(const std::uint8_t* classes, std::size_t n, std::uint8_t* marks,
                                  std::uint8_t mark) {
  MarkUnits(
      n, [classes](std::size_t i) { return classes[i]; },
      [marks, mark](std::size_t p) { marks[p] |= mark; });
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
