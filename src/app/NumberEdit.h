// TNumberEdit: a number edit with an up-down button, holding either no
// value (its text is empty) or a number with at most two decimals within
// its range. The window's two scramble settings are such edits.
//
// The value rules are those of window/NumberValue.h:
//  - The value follows the text at every change of the text, typed or set:
//    an empty text gives no value; a text with no digits ("+", "-", ".")
//    gives 0; any other text gives its number. The number is clamped into
//    the range and rounded to two decimals, halves to the even neighbour.
//    So the value is within the range even while the text is not.
//  - The edit accepts an optional sign, digits and one '.' as its text;
//    other keystrokes are refused.
//  - While the edit has the focus its text stays as typed; on losing the
//    focus the text is rewritten to show the value (empty for no value).
//  - The up-down button, the Up and Down keys (and the wheel) step the value
//    by 1 within the range and rewrite the text; a step from no value starts
//    at 0.
//  - AsInteger() rounds the value to an integer, halves to even (0.5 -> 0,
//    1.5 -> 2, 2.5 -> 2); with no value it throws TConversionError whose
//    message is "Could not convert variant of type (Null) into type
//    (Integer)".
#ifndef TS_APP_NUMBEREDIT_H_
#define TS_APP_NUMBEREDIT_H_

#include <QAbstractSpinBox>
#include <QString>

#include <cstdint>
#include <optional>

#include "window/NumberValue.h"

namespace ts {

class TNumberEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  // Whole-number bounds; the value is clamped into them at once.
  void SetRange(int minimum, int maximum);
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }

  // The value, or nothing for an empty edit.
  std::optional<double> Value() const;
  // Sets the value (clamped and rounded as typed text would be) and shows it.
  void SetValue(std::optional<double> value);
  // The value in hundredths, exactly.
  std::optional<std::int64_t> Hundredths() const { return hundredths_; }

  // The value rounded to an integer, halves to even; throws TConversionError
  // when the edit holds no value.
  std::int32_t AsInteger() const;

  // QAbstractSpinBox.
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void TextChanged(const QString& text);
  void Show();  // rewrites the text to show the value

  int minimum_ = 0;
  int maximum_ = 99;
  std::optional<std::int64_t> hundredths_;
};

}  // namespace ts

#endif  // TS_APP_NUMBEREDIT_H_
