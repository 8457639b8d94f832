/*
 * Turns the text of a number edit into a value in hundredths and back. The text is checked for
 * form, read with halves rounded to even, kept within a whole-unit range or stepped, rounded to an
 * int32, or written as the shortest text. All of these work on a plain int64 count of hundredths,
 * so a value passes between them without loss.
 */
#include "window/NumberValue.h"

#include <algorithm>
#include <limits>

namespace ts {
namespace {

// Far beyond every range, so that a long run of digits cannot overflow.
constexpr std::int64_t kWholeCap = 1'000'000'000'000;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TConversionError::TConversionError(const std::string& from_type, const std::string& to_type)
    : std::runtime_error("Could not convert variant of type (" + from_type + ") into type (" +
                         to_type + ")") {}

bool IsAcceptedNumberText(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  // A sign may come only at the very start, and each later part is optional. So "", "+", "." and
  // "-1." all pass, while a second '.' or any other character leaves i short of n.
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i < n && text[i] == u'.') ++i;
  while (i < n && IsDigit(text[i])) ++i;
  return i == n;
}

std::optional<std::int64_t> ParseHundredths(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == u'+' || text[0] == u'-') {
    negative = text[0] == u'-';
    ++i;
  }
  std::int64_t whole = 0;
  // Each digit is capped at kWholeCap, so whole*10+9 and the whole*100 below stay well within
  // int64 for any length of input.
  for (; i < n && IsDigit(text[i]); ++i) whole = std::min(whole * 10 + (text[i] - u'0'), kWholeCap);
  std::int64_t value = whole * 100;
  if (i < n && text[i] == u'.') {
    ++i;
    int kept = 0;         // decimals taken into the value (at most two)
    int next = -1;        // the first decimal beyond them
    bool beyond = false;  // a non-zero decimal after that one
    std::int64_t decimals = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      const int d = text[i] - u'0';
      if (kept < 2) {
        decimals = decimals * 10 + d;
        ++kept;
      } else if (next < 0) {
        next = d;
      } else if (d != 0) {
        beyond = true;
      }
    }
    for (; kept < 2; ++kept) decimals *= 10;
    value += decimals;
    // Rounding works on the magnitude, halves to even. In "2.335", 233 is kept and the next digit
    // is 5 with nothing beyond it; 233 is odd, so the result is 234. "2.345" stays 234.
    if (next > 5 || (next == 5 && (beyond || value % 2 != 0))) ++value;
  }
  return negative ? -value : value;
}

std::int64_t ClampHundredths(std::int64_t hundredths, int minimum, int maximum) {
  const std::int64_t low = std::int64_t{minimum} * 100;
  // high is kept at or above low, so std::clamp never gets an inverted range. When maximum is
  // below minimum, every value becomes minimum.
  const std::int64_t high = std::max(low, std::int64_t{maximum} * 100);
  return std::clamp(hundredths, low, high);
}

std::int32_t HundredthsToInteger(std::int64_t hundredths) {
  std::int64_t whole = hundredths / 100;  // towards zero
  const std::int64_t rest = hundredths % 100;
  // Halves go to the even neighbour on either side. 350 gives whole 3 and rest 50, so 4. -250
  // gives whole -2 and rest -50, and stays -2.
  if (rest > 50 || (rest == 50 && whole % 2 != 0)) ++whole;
  if (rest < -50 || (rest == -50 && whole % 2 != 0)) --whole;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      whole, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t StepHundredths(std::optional<std::int64_t> hundredths, int steps, int minimum,
                            int maximum) {
  return ClampHundredths(hundredths.value_or(0) + std::int64_t{steps} * 100, minimum, maximum);
}

std::u16string FormatHundredths(std::int64_t hundredths) {
  const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  std::u16string text;
  for (std::int64_t whole = magnitude / 100;; whole /= 10) {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + whole % 10));
    if (whole < 10) break;
  }
  const std::int64_t decimals = magnitude % 100;
  if (decimals != 0) {
    text += u'.';
    text += static_cast<char16_t>(u'0' + decimals / 10);
    if (decimals % 10 != 0) text += static_cast<char16_t>(u'0' + decimals % 10);
  }
  if (hundredths < 0) text.insert(text.begin(), u'-');
  return text;
}

}  // namespace ts
