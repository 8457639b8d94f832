/*
 * Tests how title files are read and written. A leading byte-order mark picks UTF-8, UTF-16LE or
 * UTF-16BE; without one, the caller's unmarked encoding applies, and by default bytes are read as
 * code page 936. Lines end at CR, LF or CR LF, and the kFiles table holds both DecodeTitleFile and
 * the piecewise TitleLineSplitter to the same answers. The splitter is driven as Feed or
 * FeedInPlace, then Next until false, Release after an in-place piece, then Finish and Next again.
 * Lines are decoded only after encoding() is read, because the mark may arrive in a later piece
 * than the first bytes.
 */
#include "core/TitleFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace ts {
namespace {

using test::A;
using test::Utf8;
using Lines = std::vector<std::u16string>;

// Writes each UTF-16 unit as two bytes, high byte first when big_endian; for example, u"a" gives
// 61 00 little-endian and 00 61 big-endian. No mark is added.
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string out;
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}
std::string Le(std::u16string_view text) { return Utf16(text, false); }
std::string Be(std::u16string_view text) { return Utf16(text, true); }

// Only these whole sequences at the start of a file count as marks; the cases below check that a
// cut-off mark is read as plain text.
const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kLeMark = "\xFF\xFE";
const std::string kBeMark = "\xFE\xFF";

// A partial mark such as EF BB or a lone FF or FE falls back to `unmarked` with a mark length of
// 0. An empty head does the same, so the mark is only taken when all its bytes are present.
TEST(TitleFileTest, MarkDecidesTheEncoding) {
  struct Case {
    std::string head;
    TitleEncoding unmarked;
    TitleEncoding want;
    std::size_t mark;
  } cases[] = {
      {kUtf8Mark + "ab", TitleEncoding::kAnsi, TitleEncoding::kUtf8, 3},
      {kUtf8Mark, TitleEncoding::kAnsi, TitleEncoding::kUtf8, 3},
      {kLeMark + "a", TitleEncoding::kAnsi, TitleEncoding::kUtf16LE, 2},
      {kLeMark, TitleEncoding::kUtf8, TitleEncoding::kUtf16LE, 2},
      {kBeMark + "a", TitleEncoding::kAnsi, TitleEncoding::kUtf16BE, 2},
      {"abc", TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
      {"abc", TitleEncoding::kUtf8, TitleEncoding::kUtf8, 0},
      {"\xEF\xBB", TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
      {"\xEF\xBB"
       "a",
       TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
      {"\xFF", TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
      {"\xFE", TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
      {"", TitleEncoding::kAnsi, TitleEncoding::kAnsi, 0},
  };
  for (const auto& c : cases) {
    // The 99 starting value shows that DetectTitleEncoding writes the mark length even when it is
    // 0.
    std::size_t mark = 99;
    EXPECT_EQ(DetectTitleEncoding(c.head, &mark, c.unmarked), c.want) << c.head;
    EXPECT_EQ(mark, c.mark) << c.head;
  }
}

struct FileCase {
  const char* what;
  std::string bytes;
  Lines want;
};

// A final break adds no empty line, but a lone break gives one empty line and an empty file gives
// none. LF then CR counts as two breaks. Only the first UTF-8 mark is dropped, so a second one
// stays as U+FEFF. A trailing odd byte in UTF-16 decodes as U+FFFD.
const FileCase kFiles[] = {
    {"empty file", "", {}},
    {"one line break", "\r\n", {u""}},
    {"one LF", "\n", {u""}},
    {"one CR", "\r", {u""}},
    {"no final break", "ab", {u"ab"}},
    {"final break", "ab\r\n", {u"ab"}},
    {"CR LF", "a\r\nb", {u"a", u"b"}},
    {"every break", "a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
    {"empty line kept", "a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
    {"two LF", "a\n\nb", {u"a", u"", u"b"}},
    {"LF CR is two breaks", "a\n\rb", {u"a", u"", u"b"}},
    {"CR CR LF", "a\r\r\nb", {u"a", u"", u"b"}},
    {"empty lines at the end", "a\r\n\r\n\r\n", {u"a", u"", u""}},
    {"code page 936", "\xD0\xC2\xBF\xEE\r\nNike\xD4\xCB\xB6\xAF", {u"新款", u"Nike运动"}},
    {"UTF-8 without a mark is read as 936",
     "\xE6\x96\xB0\xE6\xAC\xBE",
     {test::T("\xE6\x96\xB0\xE6\xAC\xBE")}},
    {"UTF-8 mark", kUtf8Mark + Utf8(u"新款\r\nNike"), {u"新款", u"Nike"}},
    {"UTF-8 mark only", kUtf8Mark, {}},
    {"UTF-8 mark and a break", kUtf8Mark + "\n", {u""}},
    {"UTF-8 mark is not repeated", kUtf8Mark + kUtf8Mark + "a", {u"\uFEFFa"}},
    {"UTF-16LE", kLeMark + Le(u"新款\r\nNike\r运\n"), {u"新款", u"Nike", u"运"}},
    {"UTF-16BE", kBeMark + Be(u"新款\r\nNike\r运\n"), {u"新款", u"Nike", u"运"}},
    {"UTF-16 mark only", kLeMark, {}},
    // U+0D0A and U+0A0D hold the bytes of CR and LF but are no breaks.
    {"UTF-16LE break bytes inside characters",
     kLeMark + Le(u"\u0D0A\u0A0D\r\n"),
     {u"\u0D0A\u0A0D"}},
    {"UTF-16BE break bytes inside characters",
     kBeMark + Be(u"\u0D0A\u0A0D\n\u0A0D"),
     {u"\u0D0A\u0A0D", u"\u0A0D"}},
    {"UTF-16 odd byte count", kLeMark + Le(u"ab") + "c", {u"ab\uFFFD"}},
    {"UTF-16 odd byte after a break",
     kBeMark + Be(u"a\n") + std::string(1, '\0'),
     {u"a", u"\uFFFD"}},
};

TEST(TitleFileTest, DecodesLines) {
  for (const FileCase& c : kFiles) EXPECT_EQ(DecodeTitleFile(c.bytes), c.want) << c.what;
  // Unmarked UTF-8 bytes go through code page 936, so they do not come back as 新款.
  EXPECT_NE(DecodeTitleFile(Utf8(u"新款")), Lines({u"新款"}));
}

// The lines a splitter gives for `bytes` fed in pieces of `piece` bytes,
// taking lines after every piece. In place, each piece is a buffer of the
// caller's that is overwritten once the splitter has released it; the
// lines of a piece are kept as views until then.
Lines SplitInPieces(const std::string& bytes, std::size_t piece, TitleEncoding* encoding,
                    bool in_place = false) {
  // Lines stay undecoded in `raw` until Finish, because only then is the encoding settled.
  TitleLineSplitter splitter;
  std::vector<std::string> raw;
  std::string line;
  std::string caller;
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    if (!in_place) {
      splitter.Feed(std::string_view(bytes).substr(i, piece));
      while (splitter.Next(&line)) raw.push_back(line);
      continue;
    }
    // `caller` stands for the caller's reusable buffer: the splitter may point into it until
    // Release.
    caller = bytes.substr(i, piece);
    splitter.FeedInPlace(caller);
    std::vector<std::string_view> views;
    std::string_view view;
    while (splitter.Next(&view)) views.push_back(view);
    // The views are copied before Release because the buffer is overwritten next. Any line still
    // pointing into it afterwards would read as X's and fail the comparison.
    for (std::string_view v : views) raw.emplace_back(v);
    splitter.Release();
    // Filling with 'X' rather than clearing keeps the buffer's size, so a view held past Release
    // would read wrong bytes instead of running off the end.
    caller.assign(caller.size(), 'X');
  }
  // Finish gives out the last line even without a break, and any CR still held back.
  splitter.Finish();
  while (splitter.Next(&line)) raw.push_back(line);
  *encoding = splitter.encoding();
  Lines lines;
  for (const std::string& r : raw) lines.push_back(DecodeTitleLine(r, *encoding));
  return lines;
}

TEST(TitleFileTest, SplitterGivesTheSameLinesWhateverThePieces) {
  for (const bool in_place : {false, true}) {
    for (const FileCase& c : kFiles) {
      // Pieces of 1 to 3 bytes split marks, UTF-16 units and CR LF pairs across Feed calls.
      for (std::size_t piece : {1, 2, 3, 5, 64}) {
        TitleEncoding encoding;
        EXPECT_EQ(SplitInPieces(c.bytes, piece, &encoding, in_place), c.want)
            << c.what << ", pieces of " << piece << (in_place ? ", fed in place" : "");
      }
    }
    // Every split of one file into two pieces, and of a longer one with
    // every kind of break into pieces of every size up to its own.
    const std::string file = "a\r\nb\rc\n\r\nd\r";
    const Lines want = {u"a", u"b", u"c", u"", u"d"};
    // Cuts run from 0 to the whole size, so the split also falls between the CR and LF of each
    // pair and before or after the empty line.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
      TitleLineSplitter splitter;
      Lines lines;
      std::string line;
      splitter.Feed(file.substr(0, cut));
      while (splitter.Next(&line)) lines.push_back(DecodeTitleLine(line, TitleEncoding::kAnsi));
      const std::string second = file.substr(cut);
      if (in_place) {
        splitter.FeedInPlace(second);
      } else {
        splitter.Feed(second);
      }
      splitter.Finish();
      while (splitter.Next(&line)) lines.push_back(DecodeTitleLine(line, TitleEncoding::kAnsi));
      EXPECT_EQ(lines, want) << "cut at " << cut;
    }
    std::string longer;
    Lines longer_want;
    for (int i = 0; i < 40; ++i) {
      // Never empty: a lone CR before an empty line's LF would be a CR LF.
      const std::string text(static_cast<std::size_t>(1 + i % 7 * 5),
                             static_cast<char>('a' + i % 26));
      // Breaks cycle with i % 4: 0 is CR LF, 1 is CR, 2 is LF, and 3 is CR LF then LF, which adds
      // the extra empty line pushed below.
      longer += text + (i % 4 == 0 ? "\r\n" : i % 4 == 1 ? "\r" : i % 4 == 2 ? "\n" : "\r\n\n");
      longer_want.push_back(std::u16string(text.begin(), text.end()));
      if (i % 4 == 3) longer_want.push_back(u"");
    }
    // Every piece size up to 39 is tried, then every 37th size up to the file's length.
    for (std::size_t piece = 1; piece <= longer.size(); piece += piece < 40 ? 1 : 37) {
      TitleEncoding encoding;
      EXPECT_EQ(SplitInPieces(longer, piece, &encoding, in_place), longer_want)
          << "pieces of " << piece << (in_place ? ", fed in place" : "");
    }
  }
}

TEST(TitleFileTest, CrAtTheEndOfAPieceWaitsForItsLf) {
  TitleLineSplitter splitter;
  std::string line;
  splitter.Feed("ab\r");
  // A CR at the end of a piece is held back, since the next piece may start with its LF.
  EXPECT_FALSE(splitter.Next(&line));
  splitter.Feed("\ncd");
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "ab");
  EXPECT_FALSE(splitter.Next(&line));  // 'cd' may go on
  splitter.Finish();
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "cd");
  EXPECT_FALSE(splitter.Next(&line));

  // The same in UTF-16, with the CR's two bytes split as well.
  TitleLineSplitter wide;
  wide.Feed(kLeMark + Le(u"ab") + "\r");
  EXPECT_FALSE(wide.Next(&line));
  // This zero byte completes the CR unit, but that unit can still be followed by an LF unit, so no
  // line comes out yet.
  wide.Feed(std::string(1, '\0'));
  EXPECT_FALSE(wide.Next(&line));
  wide.Feed(Le(u"\ncd"));
  ASSERT_TRUE(wide.Next(&line));
  EXPECT_EQ(DecodeTitleLine(line, wide.encoding()), u"ab");
  wide.Finish();
  ASSERT_TRUE(wide.Next(&line));
  EXPECT_EQ(DecodeTitleLine(line, wide.encoding()), u"cd");
  EXPECT_FALSE(wide.Next(&line));
  EXPECT_EQ(wide.encoding(), TitleEncoding::kUtf16LE);
}

TEST(TitleFileTest, SplitterGivesLinesBeforeTheEndAndWithoutMark) {
  TitleLineSplitter splitter;
  std::string line;
  splitter.Feed(kUtf8Mark + "first\nsec");
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(splitter.encoding(), TitleEncoding::kUtf8);
  EXPECT_FALSE(splitter.Next(&line));
  // Each Feed finishes the "sec" left over from the previous piece and starts a new one. This
  // checks that a partial line carries across a thousand feeds and that lines come out before
  // Finish.
  for (int i = 0; i < 1000; ++i) {
    splitter.Feed("ond\nsec");
    ASSERT_TRUE(splitter.Next(&line));
    ASSERT_EQ(line, "second");
  }
  splitter.Finish();
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "sec");
}

TEST(TitleFileTest, UnmarkedEncodingIsTheCallersChoice) {
  // The constructor's argument is the encoding used when no mark appears; a mark overrides it, as
  // the second splitter shows.
  TitleLineSplitter splitter(TitleEncoding::kUtf8);
  splitter.Feed(Utf8(u"新款\n"));
  splitter.Finish();
  std::string line;
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(splitter.encoding(), TitleEncoding::kUtf8);
  EXPECT_EQ(DecodeTitleLine(line, splitter.encoding()), u"新款");

  TitleLineSplitter marked(TitleEncoding::kUtf8);  // a mark still wins
  marked.Feed(kLeMark + Le(u"新"));
  marked.Finish();
  ASSERT_TRUE(marked.Next(&line));
  EXPECT_EQ(marked.encoding(), TitleEncoding::kUtf16LE);
  EXPECT_EQ(DecodeTitleLine(line, marked.encoding()), u"新");
}

TEST(TitleFileTest, DecodeLineInEachEncoding) {
  EXPECT_EQ(DecodeTitleLine("\xD0\xC2"
                            "a",
                            TitleEncoding::kAnsi),
            u"新a");
  // Through Windows-1252 each byte becomes its own character, so the two bytes of 新 give two
  // letters.
  EXPECT_EQ(DecodeTitleLine("\xD0\xC2"
                            "a",
                            TitleEncoding::kAnsi, test::Cp1252()),
            u"ÐÂa");
  EXPECT_EQ(DecodeTitleLine(Utf8(u"新a"), TitleEncoding::kUtf8), u"新a");
  EXPECT_EQ(DecodeTitleLine(Le(u"新a"), TitleEncoding::kUtf16LE), u"新a");
  EXPECT_EQ(DecodeTitleLine(Be(u"新a"), TitleEncoding::kUtf16BE), u"新a");
  EXPECT_EQ(DecodeTitleLine("", TitleEncoding::kUtf16BE), u"");
}

TEST(TitleFileTest, EncodeWritesCodePage936WithoutMark) {
  EXPECT_EQ(EncodeTitleFile(u""), "");
  EXPECT_EQ(EncodeTitleFile(u"新款\r\nNike\r\n"), "\xD0\xC2\xBF\xEE\r\nNike\r\n");
  EXPECT_EQ(EncodeTitleFile(u"a\nb"), "a\nb");  // nothing added or removed
  // The test expects â to become a, and the snowman and the surrogate-pair emoji to become one ?
  // each, with the line breaks kept.
  EXPECT_EQ(EncodeTitleFile(u"\u00E2\u2603\U0001F600\r\n"), "a??\r\n");
  // Windows-1252 holds â as the single byte E2.
  EXPECT_EQ(EncodeTitleFile(u"\u00E2", test::Cp1252()), "\xE2");

  const std::u16string text = u"2020新款 Nike运动鞋\r\n\r\n春夏新款\r\n";
  EXPECT_EQ(DecodeTitleFile(EncodeTitleFile(text)),
            Lines({u"2020新款 Nike运动鞋", u"", u"春夏新款"}));
  // With no mark and no change to breaks, the encoded file matches the plain code page 936 form of
  // the text.
  EXPECT_EQ(EncodeTitleFile(text), A(text));
}

TEST(TitleFileTest, LinesGoBackToTheirEncoding) {
  const std::u16string text = u"新款\U0001F525 Nike";
  for (TitleEncoding e : {TitleEncoding::kUtf8, TitleEncoding::kUtf16LE, TitleEncoding::kUtf16BE}) {
    // The leading "x" checks that AppendTitleLine appends rather than replaces; substr(1) drops it
    // before decoding.
    std::string bytes = "x";
    AppendTitleLine(text, e, &bytes);
    EXPECT_EQ(DecodeTitleLine(std::string_view(bytes).substr(1), e), text);
  }
  std::string ansi;
  AppendTitleLine(u"新款\U0001F525", TitleEncoding::kAnsi, &ansi);
  // In code page 936 the emoji, a surrogate pair, is written as a single ?.
  EXPECT_EQ(ansi, test::A(u"新款?"));
  std::string le;
  AppendTitleLine(u"a\u6B3E", TitleEncoding::kUtf16LE, &le);
  EXPECT_EQ(le, Le(u"a\u6B3E"));
}

}  // namespace
}  // namespace ts
