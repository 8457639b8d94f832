#include "app/NumberEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ts {
namespace {

// Far beyond every range, so that a long run of digits cannot overflow.
constexpr std::int64_t kWholeCap = 1'000'000'000'000;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The number a text of the accepted form stands for, in hundredths, rounded
// halves to even; nothing for an empty text, 0 for a text without digits.
std::optional<std::int64_t> ParseHundredths(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
    negative = text[0] == QLatin1Char('-');
    ++i;
  }
  std::int64_t whole = 0;
  for (; i < n && IsDigit(text[i]); ++i) {
    whole = std::min(whole * 10 + text[i].digitValue(), kWholeCap);
  }
  std::int64_t value = whole * 100;
  if (i < n && text[i] == QLatin1Char('.')) {
    ++i;
    int kept = 0;         // decimals taken into the value (at most two)
    int next = -1;        // the first decimal beyond them
    bool beyond = false;  // a non-zero decimal after that one
    std::int64_t decimals = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      const int d = text[i].digitValue();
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
    if (next > 5 || (next == 5 && (beyond || value % 2 != 0))) ++value;
  }
  return negative ? -value : value;
}

bool IsAcceptedText(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  while (i < n && IsDigit(text[i])) ++i;
  if (i < n && text[i] == QLatin1Char('.')) ++i;
  while (i < n && IsDigit(text[i])) ++i;
  return i == n;
}

}  // namespace

TConversionError::TConversionError(const std::string& from_type, const std::string& to_type)
    : std::runtime_error("Could not convert variant of type (" + from_type + ") into type (" +
                         to_type + ")") {}

TNumberEdit::TNumberEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // The value is this class's own; the base class never interprets the text.
  setKeyboardTracking(false);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TNumberEdit::TextChanged);
}

void TNumberEdit::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  if (hundredths_) {
    hundredths_ = std::clamp<std::int64_t>(*hundredths_, std::int64_t{minimum_} * 100,
                                           std::int64_t{maximum_} * 100);
  }
}

std::optional<double> TNumberEdit::Value() const {
  if (!hundredths_) return std::nullopt;
  return static_cast<double>(*hundredths_) / 100.0;
}

void TNumberEdit::SetValue(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) {
    lineEdit()->clear();
    return;
  }
  // nearbyint rounds halves to even in the default rounding mode.
  const double limit = static_cast<double>(kWholeCap) * 100.0;
  const double scaled = std::clamp(std::nearbyint(*value * 100.0), -limit, limit);
  const std::int64_t clamped =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(scaled), std::int64_t{minimum_} * 100,
                               std::int64_t{maximum_} * 100);
  lineEdit()->setText(FormatHundredths(clamped));
}

std::int32_t TNumberEdit::AsInteger() const {
  if (!hundredths_) throw TConversionError("Null", "Integer");
  std::int64_t whole = *hundredths_ / 100;  // towards zero
  const std::int64_t rest = *hundredths_ % 100;
  if (rest > 50 || (rest == 50 && whole % 2 != 0)) ++whole;
  if (rest < -50 || (rest == -50 && whole % 2 != 0)) --whole;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      whole, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

QString TNumberEdit::FormatHundredths(std::int64_t hundredths) {
  const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  QString text = QString::number(magnitude / 100);
  const std::int64_t decimals = magnitude % 100;
  if (decimals != 0) {
    text += QLatin1Char('.');
    text += QLatin1Char(static_cast<char>('0' + decimals / 10));
    if (decimals % 10 != 0) text += QLatin1Char(static_cast<char>('0' + decimals % 10));
  }
  if (hundredths < 0) text.prepend(QLatin1Char('-'));
  return text;
}

void TNumberEdit::stepBy(int steps) {
  const std::int64_t from = hundredths_.value_or(0);
  const std::int64_t to = std::clamp<std::int64_t>(
      from + std::int64_t{steps} * 100, std::int64_t{minimum_} * 100, std::int64_t{maximum_} * 100);
  lineEdit()->setText(FormatHundredths(to));
  selectAll();
}

QValidator::State TNumberEdit::validate(QString& input, int& /*pos*/) const {
  return IsAcceptedText(input) ? QValidator::Acceptable : QValidator::Invalid;
}

void TNumberEdit::fixup(QString& /*input*/) const {}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  if (!hundredths_) return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = StepNone;
  if (*hundredths_ < std::int64_t{maximum_} * 100) enabled |= StepUpEnabled;
  if (*hundredths_ > std::int64_t{minimum_} * 100) enabled |= StepDownEnabled;
  return enabled;
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  Show();
}

void TNumberEdit::TextChanged(const QString& text) {
  hundredths_ = ParseHundredths(text);
  if (hundredths_) {
    hundredths_ = std::clamp<std::int64_t>(*hundredths_, std::int64_t{minimum_} * 100,
                                           std::int64_t{maximum_} * 100);
  }
}

void TNumberEdit::Show() {
  const QString shown = hundredths_ ? FormatHundredths(*hundredths_) : QString();
  if (lineEdit()->text() != shown) lineEdit()->setText(shown);
}

}  // namespace ts
