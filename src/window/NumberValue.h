// The value rules of the window's number edits, apart from the edit: the
// value follows the text, in hundredths, clamped into a whole-number range
// and rounded to two decimals with halves to the even neighbour.
//
//  - An empty text gives no value; a text of the accepted form without
//    digits ("+", "-", ".") gives 0; any other gives its number.
//  - The accepted form: an optional sign, digits, at most one '.', digits.
//  - The text shown for a value (on losing the focus, after a step) is
//    FormatHundredths of it: "2", "2.5", "2.25", "-1"; empty for no value.
//  - A step adds whole units within the range; a step from no value starts
//    at 0.
#ifndef TS_WINDOW_NUMBERVALUE_H_
#define TS_WINDOW_NUMBERVALUE_H_

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ts {

// The run-time library's conversion error for a value of one type that
// cannot become another: "Could not convert variant of type (<from>) into
// type (<to>)".
class TConversionError : public std::runtime_error {
 public:
  TConversionError(const std::string& from_type, const std::string& to_type);
};

// True when `text` has the accepted form (the empty text included).
bool IsAcceptedNumberText(std::u16string_view text);

// The number a text of the accepted form stands for, in hundredths, halves
// to even; nothing for the empty text, 0 for a text without digits.
std::optional<std::int64_t> ParseHundredths(std::u16string_view text);

// `hundredths` clamped into [minimum, maximum] (whole units).
std::int64_t ClampHundredths(std::int64_t hundredths, int minimum, int maximum);

// A value in hundredths rounded to an integer, halves to even, saturated
// to the int32 range.
std::int32_t HundredthsToInteger(std::int64_t hundredths);

// The value after `steps` whole steps within [minimum, maximum].
std::int64_t StepHundredths(std::optional<std::int64_t> hundredths, int steps, int minimum,
                            int maximum);

// The text that shows a value in hundredths.
std::u16string FormatHundredths(std::int64_t hundredths);

}  // namespace ts

#endif  // TS_WINDOW_NUMBERVALUE_H_
