/*
 * Tests ResultChecks, which gathers notes while titles are written and turns them into
 * error-stream lines. NoteLength records titles longer than the byte limit given at construction,
 * and NoteUnkept records how many characters a title lost to code page 936. Report first lists the
 * long titles in the order they were noted, then gives one warning that totals the lost
 * characters. With no limit, which is the default, lengths are not checked.
 */
#include "cli/ResultChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace ts {
namespace {

TEST(ResultChecksTest, ReportsLongTitlesThenLostCharacters) {
  ResultChecks notes(10);
  EXPECT_TRUE(notes.ChecksLengths());
  // Exactly the limit is not over it; only titles strictly longer than the limit are reported.
  notes.NoteLength("a.txt", 1, 10, "0123456789", TitleEncoding::kUtf8);  // not over
  notes.NoteLength("a.txt", 2, 11, "0123456789\x01", TitleEncoding::kUtf8);
  // The path "-" is reported as standard input, and a code-page title is shown as text rather than
  // raw bytes.
  notes.NoteLength("-", 7, 12, "\xD0\xC2\xBF\xEE", TitleEncoding::kAnsi);
  // A count of zero adds nothing, so the first line named is 4 and the totals are 2 + 3 = 5 in 2
  // titles; the escape byte in the path is shown as \x1B.
  notes.NoteUnkept("b\x1b.txt", 3, 0);
  notes.NoteUnkept("b\x1b.txt", 4, 2);
  notes.NoteUnkept("c.txt", 1, 3);
  EXPECT_TRUE(notes.HasTooLong());
  EXPECT_EQ(notes.Report(),
            "title-scramble: a.txt:2: 11 bytes, more than 10: 0123456789\\x01\n"
            "title-scramble: standard input:7: 12 bytes, more than 10: 新款\n"
            "title-scramble: warning: characters that code page 936 lacks were written as "
            "substitutes or \"?\": 5 in 2 titles, the first on line 4 of b\\x1B.txt; --utf8 or "
            "--bom writes them as they are\n");
}

TEST(ResultChecksTest, SaysNothingWithoutNotes) {
  ResultChecks notes;
  EXPECT_FALSE(notes.ChecksLengths());
  // Without a limit, even 1000 bytes leaves no note.
  notes.NoteLength("a.txt", 1, 1000, "x", TitleEncoding::kUtf8);
  EXPECT_FALSE(notes.HasTooLong());
  EXPECT_EQ(notes.Report(), "");
  ResultChecks one;
  // One title takes the singular "title".
  one.NoteUnkept("a.txt", 9, 1);
  EXPECT_EQ(one.Report(),
            "title-scramble: warning: characters that code page 936 lacks were written as "
            "substitutes or \"?\": 1 in 1 title, the first on line 9 of a.txt; --utf8 or --bom "
            "writes them as they are\n");
}

// A title with a C1 control (U+009B, CSI) drives no terminal, whatever the
// encoding it comes in.
TEST(ResultChecksTest, ReportShowsC1ControlsOfTitlesEscaped) {
  ResultChecks notes(1);
  notes.NoteLength("a.txt", 1, 4,
                   "a\xC2\x9B"
                   "2J",
                   TitleEncoding::kUtf8);
  // The UTF-16LE title is reported in UTF-8 form, with its C1 control escaped.
  notes.NoteLength("a.txt", 2, 3,
                   std::string("a\0\x9B\0"
                               "2\0",
                               6),
                   TitleEncoding::kUtf16LE);
  // Bytes that are not UTF-8 are escaped one by one, in the path as in the title.
  notes.NoteLength("a\x9B.txt", 3, 2, "a\x9B", TitleEncoding::kUtf8);  // not UTF-8
  EXPECT_EQ(notes.Report(),
            "title-scramble: a.txt:1: 4 bytes, more than 1: a\\xC2\\x9B2J\n"
            "title-scramble: a.txt:2: 3 bytes, more than 1: a\\xC2\\x9B2\n"
            "title-scramble: a\\x9B.txt:3: 2 bytes, more than 1: a\\x9B\n");
}

// Every result may be over the limit (--max-bytes 1): the report names the
// first ones and counts the others, so the notes stay small.
TEST(ResultChecksTest, ListsTheFirstLongResultsAndCountsTheRest) {
  ResultChecks notes(3, /*listed=*/2);
  for (int line = 1; line <= 6; ++line) {
    notes.NoteLength("a.txt", line, line == 2 ? 3 : 4, "abcd", TitleEncoding::kUtf8);
  }
  EXPECT_TRUE(notes.HasTooLong());
  EXPECT_EQ(notes.Report(),
            "title-scramble: a.txt:1: 4 bytes, more than 3: abcd\n"
            "title-scramble: a.txt:3: 4 bytes, more than 3: abcd\n"
            "title-scramble: 3 more results are longer than 3 bytes (not listed)\n");
  ResultChecks one_more(3, /*listed=*/1);
  one_more.NoteLength("a.txt", 1, 4, "abcd", TitleEncoding::kUtf8);
  // A single unlisted result takes the singular "result".
  one_more.NoteLength("a.txt", 2, 4, "abcd", TitleEncoding::kUtf8);
  EXPECT_EQ(one_more.Report(),
            "title-scramble: a.txt:1: 4 bytes, more than 3: abcd\n"
            "title-scramble: 1 more result is longer than 3 bytes (not listed)\n");
}

TEST(ResultChecksTest, Utf8Notice) {
  EXPECT_EQ(Utf8InputNotice("list.txt"),
            "title-scramble: warning: list.txt: read as code page 936 (GBK), but it is UTF-8 "
            "with non-ASCII text; --utf8 reads it as UTF-8\n");
}

}  // namespace
}  // namespace ts
