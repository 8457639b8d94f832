// The Windows window's panes (EditPane.h) in the real window: the pane
// contract that the Qt pane and the logic tests' fake keep, the copy of the
// EDIT's text read again after every kind of change, and added lines
// collected and put in at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/PaneContract.h"
#include "win32/EditPane.h"
#include "win32/Win32WindowFixture.h"
#include "window/PaneFlushRule.h"

namespace ts {
namespace {

using test::SetText;
using test::Text;
using test::Utf8;

class EditPaneTest : public test::Win32WindowTest {};

// Both panes keep the pane contract that the Qt pane and the logic tests'
// fake keep.
TEST_F(EditPaneTest, PanesKeepThePaneContract) {
  for (HWND edit : {c_.mmo1, c_.mmo2}) {
    EditPane& pane = edit == c_.mmo1 ? window_->source() : window_->result();
    const std::vector<std::string> failures = test::PaneContractFailures(
        pane, [&](std::u16string_view text) { SetText(edit, std::u16string(text)); });
    EXPECT_TRUE(failures.empty()) << test::JoinedFailures(failures);
  }
}

TEST_F(EditPaneTest, PanesCountReadAndAddLinesAsTheLogicExpects) {
  EditPane& pane = window_->source();
  const struct {
    const char16_t* text;
    int lines;
  } counts[] = {{u"", 0}, {u"a\r\n", 1}, {u"a", 1}, {u"a\r\n\r\nb", 3}, {u"a\r\nb\r\n\r\n", 3}};
  for (const auto& c : counts) {
    SCOPED_TRACE(Utf8(c.text));
    SetText(c_.mmo1, c.text);
    EXPECT_EQ(pane.LineCount(), c.lines);
  }
  SetText(c_.mmo1, std::u16string(5000, u'长') + u"\r\nb");
  EXPECT_EQ(pane.Line(0), std::u16string(4096, u'长'));
  EXPECT_EQ(pane.Line(1), u"b");
  EXPECT_EQ(pane.Line(2), u"");
  EXPECT_EQ(pane.Line(-1), u"");

  // Every kind of change is seen by the next read: typing, pasting,
  // replacing the selection.
  SetText(c_.mmo1, u"ab\r\ncd");
  ASSERT_EQ(pane.Line(1), u"cd");
  SetFocus(c_.mmo1);
  SendMessageW(c_.mmo1, EM_SETSEL, 6, 6);
  SendMessageW(c_.mmo1, WM_CHAR, u'e', 0);
  EXPECT_EQ(pane.Line(1), u"cde");
  SendMessageW(c_.mmo1, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(pane.LineCount(), 2);
  SendMessageW(c_.mmo1, WM_CHAR, u'f', 0);
  EXPECT_EQ(pane.LineCount(), 3);
  SendMessageW(c_.mmo1, EM_SETSEL, 0, 1);
  SendMessageW(c_.mmo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"x"));
  EXPECT_EQ(pane.Line(0), u"xb");
  SendMessageW(c_.mmo1, EM_SETSEL, 0, 2);
  SendMessageW(c_.mmo1, WM_CUT, 0, 0);
  EXPECT_EQ(pane.Text(), u"\r\ncde\r\nf");
  SendMessageW(c_.mmo1, WM_UNDO, 0, 0);
  EXPECT_EQ(pane.Line(0), u"xb");
  SendMessageW(c_.mmo1, WM_CHAR, 1, 0);  // Ctrl+A: all selected, nothing typed
  DWORD from = 1;
  DWORD to = 0;
  SendMessageW(c_.mmo1, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, pane.Text().size());
  EXPECT_EQ(pane.Text(), u"xb\r\ncde\r\nf");

  // Added lines: on lines of their own, breaks of any kind made CR LF, and
  // seen by every other operation before they are shown.
  SetText(c_.mmo1, u"a");
  pane.AddLine(u"b\nc\rd");
  EXPECT_EQ(pane.LineCount(), 4);
  pane.AddLine(u"");
  EXPECT_EQ(Text(c_.mmo1), u"a\r\nb\r\nc\r\nd\r\n");  // the empty line still waits
  EXPECT_EQ(pane.Text(), u"a\r\nb\r\nc\r\nd\r\n\r\n");
  pane.AddLine(u"x");
  pane.Clear();
  EXPECT_EQ(pane.Text(), u"");
}

// Added lines wait for the flush rule's time, which the window's message
// processing keeps, or for input reaching the window; once in, they are
// no typing that an undo takes back, and a clear drops those still waiting.
TEST_F(EditPaneTest, AddedLinesWaitForTheirTimeOrForInputAndCannotBeUndone) {
  EditPane& pane = window_->result();
  SetText(c_.mmo2, u"a");
  pane.AddLine(u"b");
  EXPECT_TRUE(pane.Waiting());
  EXPECT_EQ(Text(c_.mmo2), u"a");

  Sleep(static_cast<DWORD>(3 * PaneFlushRule::kInterval));
  window_->ProcessWaitingMessages();
  EXPECT_FALSE(pane.Waiting());
  EXPECT_EQ(Text(c_.mmo2), u"a\r\nb\r\n");

  pane.AddLine(u"c");
  ASSERT_TRUE(pane.Waiting());
  MSG key = {c_.mmo1, WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}};
  window_->PreTranslate(&key);
  EXPECT_FALSE(pane.Waiting());
  EXPECT_EQ(Text(c_.mmo2), u"a\r\nb\r\nc\r\n");

  SendMessageW(c_.mmo2, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(c_.mmo2), u"a\r\nb\r\nc\r\n");
  EXPECT_EQ(pane.LineCount(), 3);

  pane.AddLine(u"d");
  pane.Clear();
  EXPECT_FALSE(pane.Waiting());
  EXPECT_EQ(Text(c_.mmo2), u"");
  EXPECT_EQ(pane.LineCount(), 0);
}

}  // namespace
}  // namespace ts
