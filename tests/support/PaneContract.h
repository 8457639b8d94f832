// The contract of a pane (FormPane, window/FormLogic.h) as one table of
// cases that every pane is checked against: the Qt window's
// (tests/app/Memo_test.cpp), the Win32 window's
// (tests/win32/EditPane_test.cpp) and the fake that the window logic's
// tests use (tests/window/FormFakes_test.cpp). A test hands over the pane
// and a way to set its whole text as a user would type it, with CR LF
// between lines as both toolkits hold them; the failures come back as
// lines of text, for GoogleTest and Qt Test alike. What only one toolkit
// does (a lone CR or LF typed into the Qt pane) stays in its own tests.
#ifndef TS_TESTS_SUPPORT_PANECONTRACT_H_
#define TS_TESTS_SUPPORT_PANECONTRACT_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/EncodedText.h"
#include "window/FormLogic.h"

namespace ts::test {

using SetPaneText = std::function<void(std::u16string_view text)>;

namespace pane_contract {

// A text and the number of lines LineCount gives for it.
struct CountCase {
  const char16_t* text;
  int lines;
};
inline const CountCase kCounts[] = {
    {u"", 0},         {u"a", 1},          {u"a\r\n", 1},     {u"\r\n", 1},
    {u"\r\n\r\n", 2}, {u"a\r\n\r\nb", 3}, {u"a\r\n\r\n", 2}, {u"a\r\nb\r\n\r\n", 3},
    {u"a\r\n  ", 2},  {u"a\r\nb\r\n", 2},
};

// Lines added to a pane holding `before`, and the text it then holds.
struct AddCase {
  const char* what;
  const char16_t* before;
  std::vector<std::u16string> added;
  const char16_t* after;
};
inline const std::vector<AddCase>& Additions() {
  static const std::vector<AddCase> cases = {
      {"into an empty pane", u"", {u"x"}, u"x\r\n"},
      {"an empty line into an empty pane", u"", {u""}, u"\r\n"},
      {"leading empty lines stay", u"", {u"", u"", u"y"}, u"\r\n\r\ny\r\n"},
      {"after a final break", u"a\r\n", {u"x", u"y"}, u"a\r\nx\r\ny\r\n"},
      {"after a line without a break", u"a", {u"x"}, u"a\r\nx\r\n"},
      {"after an empty line", u"a\r\n\r\n", {u"x"}, u"a\r\n\r\nx\r\n"},
      {"breaks of every kind inside",
       u"a",
       {u"b\nc\rd", u"p\r\nq"},
       u"a\r\nb\r\nc\r\nd\r\np\r\nq\r\n"},
  };
  return cases;
}

}  // namespace pane_contract

// Checks `pane` against the table; what failed, one line each (none when
// the pane keeps the contract).
inline std::vector<std::string> PaneContractFailures(FormPane& pane, const SetPaneText& set_text) {
  std::vector<std::string> failures;
  auto expect_text = [&](const std::string& what, const std::u16string& got,
                         std::u16string_view want) {
    if (got != want) {
      failures.push_back(what + ": got \"" + Utf8(got) + "\", want \"" + Utf8(want) + "\"");
    }
  };
  auto expect_count = [&](const std::string& what, int want) {
    const int got = pane.LineCount();
    if (got != want) {
      failures.push_back(what + ": LineCount " + std::to_string(got) + ", want " +
                         std::to_string(want));
    }
  };

  // LineCount does not count an empty last line.
  for (const pane_contract::CountCase& c : pane_contract::kCounts) {
    set_text(c.text);
    expect_count("\"" + Utf8(c.text) + "\"", c.lines);
  }

  // Line(i) as the pane holds it, nothing trimmed; out of range it is empty.
  set_text(u"甲 乙\r\n\r\n b \r\nlast");
  const char16_t* lines[] = {u"甲 乙", u"", u" b ", u"last", u"", u""};
  const int indexes[] = {0, 1, 2, 3, 4, 1000};
  for (int i = 0; i < 6; ++i) {
    expect_text("Line(" + std::to_string(indexes[i]) + ")", pane.Line(indexes[i]), lines[i]);
  }
  expect_text("Line(-1)", pane.Line(-1), u"");
  set_text(u"a\u00A0b");
  expect_text("a no-break space", pane.Line(0), u"a\u00A0b");

  // A line reads up to its first 4096 code units.
  const std::u16string exact(4096, u'x');
  std::u16string longer(4096, u'长');
  longer += u"TAIL";
  std::u16string both = exact;
  both += u"\r\n";
  both += longer;
  both += u"\r\nz";
  set_text(both);
  expect_text("a line of 4096", pane.Line(0), exact);
  expect_text("a longer line", pane.Line(1), std::u16string(4096, u'长'));
  expect_text("the line after it", pane.Line(2), u"z");
  expect_count("long lines", 3);

  // Text joins the lines with CR LF; Clear empties the pane.
  set_text(u"a\r\n\r\nb\r\n");
  expect_text("Text()", pane.Text(), u"a\r\n\r\nb\r\n");
  pane.Clear();
  expect_text("Text() after Clear", pane.Text(), u"");
  expect_count("after Clear", 0);

  // AddLine puts each text on lines of its own, after a line break.
  for (const pane_contract::AddCase& c : pane_contract::Additions()) {
    set_text(c.before);
    for (const std::u16string& line : c.added) pane.AddLine(line);
    expect_text(c.what, pane.Text(), c.after);
  }

  // Added lines are seen by every other operation before they are shown,
  // and a Clear drops them.
  set_text(u"a");
  pane.AddLine(u"b");
  expect_count("an added line", 2);
  expect_text("Line(1) of an added line", pane.Line(1), u"b");
  expect_text("Text() with an added line", pane.Text(), u"a\r\nb\r\n");
  pane.Flush();
  expect_text("Text() after Flush", pane.Text(), u"a\r\nb\r\n");
  pane.AddLine(u"c");
  pane.Clear();
  expect_text("Clear with a line added", pane.Text(), u"");
  pane.AddLine(u"d");
  expect_text("a line added after Clear", pane.Text(), u"d\r\n");

  // AddLineInParts is AddLine of the parts joined, parts split anywhere
  // (inside a CR LF too), with lines added before it and not.
  const std::vector<std::u16string> parts{u"p\r", u"\nq", u"", u"r\r\ns"};
  for (const bool added_before : {false, true}) {
    set_text(u"a");
    if (added_before) pane.AddLine(u"w");
    pane.AddLineInParts(parts);
    pane.AddLine(u"after");
    expect_text(
        added_before ? "AddLineInParts after AddLine" : "AddLineInParts", pane.Text(),
        added_before ? u"a\r\nw\r\np\r\nqr\r\ns\r\nafter\r\n" : u"a\r\np\r\nqr\r\ns\r\nafter\r\n");
  }
  set_text(u"");
  pane.AddLineInParts({});
  expect_text("AddLineInParts of no parts", pane.Text(), u"\r\n");
  return failures;
}

// The failures, one a line, for a check's message.
inline std::string JoinedFailures(const std::vector<std::string>& failures) {
  std::string joined;
  for (const std::string& f : failures) joined += f + "\n";
  return joined;
}

}  // namespace ts::test

#endif  // TS_TESTS_SUPPORT_PANECONTRACT_H_
