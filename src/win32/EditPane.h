// The Win32 window's panes (mmo1, mmo2): a multi-line EDIT as the logic's
// FormPane (window/FormLogic.h), with its contract: lines without an empty
// last one counted, a line read up to 4096 code units, CR LF between lines.
//
// The pane reads the EDIT's text once and answers LineCount, Line and Text
// from that copy until the text changes (any change: typing, pasting,
// WM_SETTEXT, EM_REPLACESEL), so a run reads every line in constant time
// whatever the EDIT's own cost of finding line i. Added lines are collected
// (every break made CR LF) and put into the EDIT with one replacement at the
// end: at Flush, before any other operation on the pane, and when the flush
// rule of window/PaneFlushRule.h says so (FlushWhenDue, which the window
// calls while it processes messages); the window also flushes before input
// reaches it. Added lines cannot be undone. Tab moves the focus on; Ctrl+Tab
// puts a tab into the text; Ctrl+A selects all of it.
//
// The pane subclasses the EDIT it is given, which must outlive it.
#ifndef TS_WIN32_EDITPANE_H_
#define TS_WIN32_EDITPANE_H_

#include "win32/WindowsApi.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "window/FormLogic.h"
#include "window/PaneFlushRule.h"

namespace ts {

class EditPane : public FormPane {
 public:
  explicit EditPane(HWND edit);
  int LineCount() override;
  std::u16string Line(int index) override;
  void AddLine(std::u16string_view text) override;
  std::u16string Text() override;
  void Clear() override;
  void Flush() override;
  // True while added lines wait to be put into the EDIT.
  bool Waiting() const { return !waiting_.empty(); }
  // Puts the waiting lines in when the flush rule says it is time.
  void FlushWhenDue();
  // The EDIT's text has changed (EN_CHANGE): the copy is read again.
  void TextChanged() { read_ = false; }

 private:
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  // Flushes, then makes sure the copy is the EDIT's text.
  void Read();
  // The one replacement that puts the waiting lines at the end.
  void PutWaitingLinesIn();

  HWND edit_;
  std::u16string waiting_;  // added lines, each ending in CR LF
  SteadyClock clock_;
  PaneFlushRule flush_rule_{clock_};
  bool read_ = false;  // text_ and starts_ are the EDIT's text
  std::u16string text_;
  std::vector<std::size_t> starts_;  // where each line of text_ begins
};

}  // namespace ts

#endif  // TS_WIN32_EDITPANE_H_
