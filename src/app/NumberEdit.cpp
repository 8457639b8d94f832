/*
 * Keeps the edit's value as whole hundredths and recomputes it from the line edit's text whenever
 * that text changes. Setting a value, stepping and losing the focus all work by writing text into
 * the line edit. TextChanged then turns that text into the stored value, and SetRange only clamps
 * the value already held. The class parses, clamps, formats and steps through the Hundredths
 * helpers. Its own work is routing text between those helpers and the QAbstractSpinBox machinery.
 */
#include "app/NumberEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "app/QtText.h"

namespace ts {
namespace {

// Far beyond every range; a value set from a number is first limited to it.
constexpr double kValueLimit = 1e14;

}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // The value is this class's own; the base class never interprets the text.
  setKeyboardTracking(false);
  // This runs before any SetValue call. Every later setText, including those in SetValue and
  // stepBy, then updates hundredths_ at once through a direct connection.
  connect(lineEdit(), &QLineEdit::textChanged, this, &TNumberEdit::TextChanged);
}

void TNumberEdit::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A reversed range collapses to one value: SetRange(10, 5) gives 10..10.
  maximum_ = std::max(minimum, maximum);
  // The text is left as it is, so it can show a number outside the new range until Show or a step
  // rewrites it.
  if (hundredths_) hundredths_ = ClampHundredths(*hundredths_, minimum_, maximum_);
}

std::optional<double> TNumberEdit::Value() const {
  if (!hundredths_) return std::nullopt;
  return static_cast<double>(*hundredths_) / 100.0;
}

void TNumberEdit::SetValue(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) {
    // Clearing fires textChanged with an empty text, so the value becomes none.
    lineEdit()->clear();
    return;
  }
  // nearbyint rounds halves to even in the default rounding mode.
  const double scaled = std::clamp(std::nearbyint(*value * 100.0), -kValueLimit, kValueLimit);
  // Limiting to kValueLimit first keeps the cast to int64 in range. For example, 0.125 scales to
  // 12.5, rounds to 12 and shows as 0.12.
  const std::int64_t clamped =
      ClampHundredths(static_cast<std::int64_t>(scaled), minimum_, maximum_);
  // The value is not stored here: setText goes through TextChanged, which parses the formatted
  // text back.
  lineEdit()->setText(ToQString(FormatHundredths(clamped)));
}

std::int32_t TNumberEdit::AsInteger() const {
  if (!hundredths_) throw TConversionError("Null", "Integer");
  return HundredthsToInteger(*hundredths_);
}

void TNumberEdit::stepBy(int steps) {
  lineEdit()->setText(
      ToQString(FormatHundredths(StepHundredths(hundredths_, steps, minimum_, maximum_))));
  // Selecting the text means the next keystroke replaces the stepped number.
  selectAll();
}

QValidator::State TNumberEdit::validate(QString& input, int& /*pos*/) const {
  // Only Acceptable or Invalid is ever returned, so each accepted text counts as final and fixup
  // has nothing to repair.
  return IsAcceptedNumberText(TextView(input)) ? QValidator::Acceptable : QValidator::Invalid;
}

void TNumberEdit::fixup(QString& /*input*/) const {}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  // With no value both directions are offered, because a step then starts from 0.
  if (!hundredths_) return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = StepNone;
  // The bounds are widened to int64 before the multiplication by 100, so no int range can
  // overflow.
  if (*hundredths_ < std::int64_t{maximum_} * 100) enabled |= StepUpEnabled;
  if (*hundredths_ > std::int64_t{minimum_} * 100) enabled |= StepDownEnabled;
  return enabled;
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  Show();
}

void TNumberEdit::TextChanged(const QString& text) {
  hundredths_ = ParseHundredths(TextView(text));
  if (hundredths_) hundredths_ = ClampHundredths(*hundredths_, minimum_, maximum_);
}

void TNumberEdit::Show() {
  const QString shown = hundredths_ ? ToQString(FormatHundredths(*hundredths_)) : QString();
  // Comparing first avoids a setText that would fire TextChanged again for the same text.
  if (lineEdit()->text() != shown) lineEdit()->setText(shown);
}

}  // namespace ts
