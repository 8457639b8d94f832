// The Windows window's number edits (NumberBox.h) in the real window:
// only text of the accepted form taken, the value following the text and
// clamped, the text shown again on losing the focus, the steps of the keys,
// the arrows and the wheel, and an empty edit's conversion error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/NumberBox.h"
#include "win32/Win32WindowFixture.h"
#include "window/FormLogic.h"
// After windows.h, which it needs.
#include <commctrl.h>

namespace ts {
namespace {

using test::SetText;
using test::Text;
using test::Utf8;

class NumberBoxTest : public test::Win32WindowTest {};

TEST_F(NumberBoxTest, ASettingLeftEmptyStopsTheRunWithTheConversionError) {
  for (HWND setting : {c_.edtTitleOutOrderStart, c_.edtTitleOutOrderLevel}) {
    SCOPED_TRACE(setting == c_.edtTitleOutOrderStart ? "start" : "level");
    dialogs_.errors.clear();
    SetText(c_.edtTitleOutOrderStart, u"1");
    SetText(c_.edtTitleOutOrderLevel, u"2");
    SetText(setting, u"");
    SetText(c_.mmo1, u"春夏秋冬东南西北\r\n");
    SetText(c_.mmo2, u"上一次的结果");

    Click(c_.Button1);

    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0], u"Could not convert variant of type (Null) into type (Integer)");
    EXPECT_EQ(Text(c_.mmo2), u"");
    EXPECT_TRUE(IsWindowEnabled(c_.Button1));
  }
}

TEST_F(NumberBoxTest, NumberEditsTakeNumbersOnlyAndClampWhatTheyShow) {
  HWND level = c_.edtTitleOutOrderLevel;
  NumberBox& box = window_->level();
  SetFocus(level);
  SetText(level, u"");
  // Typed as keystrokes: the letter and the second point are refused.
  for (char16_t c : std::u16string(u"1a5.0.0")) SendMessageW(level, WM_CHAR, c, 0);
  EXPECT_EQ(Text(level), u"15.00");
  EXPECT_EQ(box.Hundredths(), 1500);
  // The value follows the text at once, clamped, before the focus leaves.
  SetText(level, u"1500");
  EXPECT_EQ(Text(level), u"1500");
  EXPECT_EQ(box.Hundredths(), 99900);
  SetFocus(c_.mmo1);
  EXPECT_EQ(Text(level), u"999");
  // A text not of the accepted form is refused whole.
  SetText(level, u"12x");
  EXPECT_EQ(Text(level), u"999");

  // The Up and Down keys step by 1 within the range.
  const struct {
    const char16_t* from;
    UINT key;
    const char16_t* to;
  } steps[] = {{u"2", VK_UP, u"3"},   {u"2.5", VK_DOWN, u"1.5"}, {u"999", VK_UP, u"999"},
               {u"1", VK_DOWN, u"1"}, {u"", VK_UP, u"1"},        {u"0", VK_DOWN, u"1"}};
  SetFocus(level);
  for (const auto& step : steps) {
    SCOPED_TRACE(Utf8(step.from));
    SetText(level, step.from);
    SendMessageW(level, WM_KEYDOWN, step.key, 0);
    SendMessageW(level, WM_KEYUP, step.key, 0);
    EXPECT_EQ(Text(level), step.to);
  }
  // The up-down arrows and the wheel step the same way.
  SetText(level, u"5");
  NMUPDOWN up = {};
  up.hdr = {c_.updTitleOutOrderLevel, static_cast<UINT_PTR>(kIdLevelUpDown), UDN_DELTAPOS};
  up.iDelta = 1;
  SendMessageW(c_.Form1, WM_NOTIFY, kIdLevelUpDown, reinterpret_cast<LPARAM>(&up));
  EXPECT_EQ(Text(level), u"6");
  SendMessageW(level, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Text(level), u"5");
  EXPECT_EQ(box.Hundredths(), 500);
}

// The start edit holds 0 to 999 (the level edit starts at 1): what it takes
// as text, the value that follows, and the text shown once the focus
// leaves; its steps stop at 0.
TEST_F(NumberBoxTest, TheStartEditHoldsZeroTo999AndShowsItsValueOnLeaving) {
  HWND edit = c_.edtTitleOutOrderStart;
  NumberBox& box = window_->start();
  const struct {
    const char16_t* typed;
    std::int64_t hundredths;  // -1: no value
    const char16_t* shown;
  } cases[] = {
      {u"0", 0, u"0"},          {u"-5", 0, u"0"}, {u"1000", 99900, u"999"}, {u"2.5", 250, u"2.5"},
      {u"2.125", 212, u"2.12"}, {u"+", 0, u"0"},  {u"007", 700, u"7"},      {u"", -1, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.typed));
    SetFocus(edit);
    SetText(edit, c.typed);
    EXPECT_EQ(box.Hundredths().value_or(-1), c.hundredths);
    SetFocus(c_.mmo1);
    EXPECT_EQ(Text(edit), c.shown);
    EXPECT_EQ(box.Hundredths().value_or(-1), c.hundredths);
  }
  box.SetText(u"1");
  SetFocus(edit);
  SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(edit, WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(Text(edit), u"0");
  box.Step(-3);
  EXPECT_EQ(Text(edit), u"0");
  box.Step(1000);
  EXPECT_EQ(Text(edit), u"999");
  EXPECT_EQ(box.Hundredths(), 99900);
  // The level edit is untouched by all of it.
  EXPECT_EQ(Text(c_.edtTitleOutOrderLevel), u"2");
}

}  // namespace
}  // namespace ts
