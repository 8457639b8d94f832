// title-scramble on the files sellers have: what it says about characters
// it cannot keep and files it may misread, UTF-8 with a mark for
// spreadsheets, several versions of a title, the title column of a CSV
// export and the length check; in-process over files in memory
// (CommandRunner.h), also in the Windows build.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "core/CodePage.h"
#include "core/TitleFile.h"
#include "core/Unicode.h"
#include "support/EncodedText.h"

namespace ts {
namespace {

using test::Gbk;
using test::Utf8;
const std::string kMark = "\xEF\xBB\xBF";

// The lines of `bytes`, each ended by `end`.
std::vector<std::string> Lines(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    const std::size_t at = bytes.find(end, from);
    EXPECT_NE(at, std::string::npos) << "a line without its end";
    if (at == std::string::npos) break;
    lines.push_back(bytes.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

// `text` in UTF-16LE, without a mark.
std::string Utf16Le(std::u16string_view text) {
  std::string out;
  AppendTitleLine(text, TitleEncoding::kUtf16LE, &out);
  return out;
}

// `text` with its "FILE", if any, replaced by `path`.
std::string WithPath(std::string text, const std::string& path) {
  if (const std::size_t at = text.find("FILE"); at != std::string::npos) text.replace(at, 4, path);
  return text;
}

using SellerFilesTest = test::MemoryCommandTest;

TEST_F(SellerFilesTest, SaysWhatCodePage936LostAndWhatItMayHaveMisread) {
  const std::u16string lossy = u"™ ® ½ 🔥 𠀀 新款";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file;
    std::string err;  // with FILE for the file's path
  } cases[] = {
      {"marked UTF-8 written in code page 936",
       {},
       kMark + Utf8(lossy + u"\n春夏\n" + lossy),
       "title-scramble: warning: characters that code page 936 lacks were written as "
       "substitutes or \"?\": 10 in 2 titles, the first on line 1 of FILE; --utf8 or --bom "
       "writes them as they are\n"},
      {"unmarked UTF-8 read as code page 936",
       {},
       Utf8(u"春夏新款\n"),
       "title-scramble: warning: FILE: read as code page 936 (GBK), but it is UTF-8 with "
       "non-ASCII text; --utf8 reads it as UTF-8\n"},
      {"the same read with --utf8", {"--utf8"}, Utf8(u"春夏新款\n"), ""},
      {"code page 936", {}, Gbk(u"春夏新款\r\n连衣裙\r\n"), ""},
      {"ASCII only", {}, "iPhone 12 case\n", ""},
      {"UTF-16 holding only code page 936",
       {},
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6),
       ""},
  };
  for (const Case& c : cases) {
    const std::string path = File("titles.txt", c.file);
    std::vector<std::string> args = c.args;
    args.push_back(path);
    const test::CommandRun r = Run(args);
    EXPECT_EQ(r.status, kExitSuccess) << c.what;
    EXPECT_EQ(r.err, WithPath(c.err, path)) << c.what;
  }
}

// A keyword file saved as UTF-8 without a mark (what Notepad writes) reads
// as code page 936 like a title file, and its keywords then never match:
// the command says so, and how to read it as meant.
TEST_F(SellerFilesTest, SaysWhenTheKeywordFileLooksLikeUtf8) {
  const std::string warning =
      "title-scramble: warning: FILE: read as code page 936 (GBK), but it is UTF-8 with "
      "non-ASCII text, so its keywords may never match; save it as UTF-8 with a byte-order "
      "mark, or give --utf8 when the titles are UTF-8 too\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string keywords;
    std::string titles;
    std::string err;  // with FILE for the keyword file's path
  } cases[] = {
      {"unmarked UTF-8", {}, Utf8(u"连衣裙\n新款\n"), Gbk(u"新款连衣裙\r\n"), warning},
      {"marked UTF-8", {}, kMark + Utf8(u"连衣裙\n"), Gbk(u"新款连衣裙\r\n"), ""},
      {"with --utf8", {"--utf8"}, Utf8(u"连衣裙\n"), Utf8(u"新款连衣裙\n"), ""},
      {"code page 936", {}, Gbk(u"连衣裙\r\n"), Gbk(u"新款连衣裙\r\n"), ""},
      {"ASCII only", {}, "Nike Air\n", Gbk(u"Nike Air跑鞋\r\n"), ""},
  };
  for (const Case& c : cases) {
    const std::string keywords = File("keywords.txt", c.keywords);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--keep", keywords, File("titles.txt", c.titles)});
    const test::CommandRun r = Run(args);
    EXPECT_EQ(r.status, kExitSuccess) << c.what;
    EXPECT_EQ(r.err, WithPath(c.err, keywords)) << c.what;
  }
}

TEST_F(SellerFilesTest, BomWritesMarkedUtf8WithCrLf) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"--bom"}, Gbk(u"新款\r\nab\n"), kMark + Utf8(u"新款") + "\r\nab\r\n"},
      {{"--bom", "--utf8"}, Utf8(u"新款\nab"), kMark + Utf8(u"新款") + "\r\nab\r\n"},
      {{"--bom"},
       std::string("\xFF\xFE"
                   "a\0\n\0",
                   6),
       kMark + "a\r\n"},
      {{"--bom"}, "", kMark},
      {{"--utf8"}, Utf8(u"新款\r\nab\r\n"), Utf8(u"新款") + "\nab\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--start", "999"});
    const test::CommandRun r = Run(args, c.input);
    EXPECT_EQ(r.status, kExitSuccess) << r.err;
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.input);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(SellerFilesTest, VariantsAreDistinctCountedAndSeeded) {
  const std::string input = Gbk(u"春夏新款连衣裙女\r\n新款\r\niPhone12\r\n");
  const test::CommandRun r = Run({"--variants", "6", "--start", "0", "--seed", "9"}, input);
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out, "\r\n");
  ASSERT_EQ(lines.size(), 18u);
  const std::set<std::string> first(lines.begin(), lines.begin() + 6);
  EXPECT_EQ(first.size(), 6u);
  EXPECT_FALSE(first.count(Gbk(u"春夏新款连衣裙女")));
  for (int i = 6; i < 12; ++i) EXPECT_EQ(lines[i], Gbk(u"款新"));  // its one outcome
  for (int i = 12; i < 18; ++i) EXPECT_EQ(lines[i], "iPhone12");   // it has none but itself

  EXPECT_EQ(Run({"--variants", "6", "--start", "0", "--seed", "9"}, input).out, r.out);
  EXPECT_NE(Run({"--variants", "6", "--start", "0", "--seed", "10"}, input).out, r.out);
  // One variant is the plain run.
  EXPECT_EQ(Run({"--variants", "1", "--seed", "9"}, input).out, Run({"--seed", "9"}, input).out);
}

// Every variant of a title in word mode keeps each dictionary word whole,
// in the code page and as UTF-8, and the variants still differ.
TEST_F(SellerFilesTest, VariantsInWordModeKeepEveryWordWhole) {
  const std::string dict = File("dict.txt", Utf8(u"连衣裙 50\n春夏 40\n新款 30\n女 10\n"));
  const std::u16string title = u"春夏新款连衣裙女";
  struct Form {
    std::vector<std::string> args;
    std::string input;
    std::string end;
    std::string (*encode)(std::u16string_view);
  };
  const std::vector<Form> forms = {
      {{}, Gbk(title) + "\r\n", "\r\n", &Gbk},
      {{"--utf8"}, Utf8(title) + "\n", "\n", &Utf8},
  };
  for (const Form& form : forms) {
    std::vector<std::string> args = {"--variants", "3",      "--level", "3",      "--start",
                                     "0",          "--seed", "4",       "--dict", dict};
    args.insert(args.end(), form.args.begin(), form.args.end());
    const test::CommandRun r = Run(args, form.input);
    ASSERT_EQ(r.status, kExitSuccess) << r.err;
    const std::vector<std::string> lines = Lines(r.out, form.end);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 3u);
    for (const std::string& line : lines) {
      EXPECT_EQ(line.size(), form.encode(title).size());
      for (const char16_t* word : {u"连衣裙", u"春夏", u"新款"}) {
        EXPECT_NE(line.find(form.encode(word)), std::string::npos) << line;
      }
    }
  }
}

// The characters of UTF-8 bytes, each surrogate pair as one.
std::multiset<char32_t> CodePoints(const std::string& utf8) {
  std::u16string text;
  AppendUtf8Text(utf8, &text);
  std::multiset<char32_t> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    points.insert(c);
  }
  return points;
}

TEST_F(SellerFilesTest, Utf8ModesKeepEveryCharacter) {
  const std::u16string title = u"™ ® ½ 🔥 𠀀 新款连衣裙 iPhone15";
  auto le = [](std::u16string_view text) {
    std::string bytes;
    AppendTitleLine(text, TitleEncoding::kUtf16LE, &bytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string mark;  // what the output starts with
    std::string line_end;
  } cases[] = {
      {"--utf8", {"-u"}, Utf8(title + u"\n"), "", "\n"},
      {"--bom", {"-u", "--bom"}, Utf8(title + u"\n"), kMark, "\r\n"},
      {"marked UTF-8 with --utf8", {"-u"}, kMark + Utf8(title + u"\r\n"), "", "\n"},
      {"marked UTF-8 with --bom", {"--bom"}, kMark + Utf8(title + u"\r\n"), kMark, "\r\n"},
      {"marked UTF-16 with --bom", {"--bom"}, "\xFF\xFE" + le(title + u"\r\n"), kMark, "\r\n"},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> outcomes;
    for (int seed = 0; seed < 20; ++seed) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"-s", "0", "-l", "999", "--seed", std::to_string(seed)});
      const test::CommandRun r = Run(args, c.input);
      ASSERT_EQ(r.status, kExitSuccess) << c.what;
      EXPECT_EQ(r.err, "") << c.what;
      ASSERT_EQ(r.out.rfind(c.mark, 0), 0u) << c.what;
      const std::vector<std::string> lines = Lines(r.out.substr(c.mark.size()), c.line_end);
      ASSERT_EQ(lines.size(), 1u) << c.what;
      // The same characters, every pair whole (a split pair would decode as
      // two U+FFFD).
      EXPECT_EQ(CodePoints(lines[0]), CodePoints(Utf8(title))) << c.what << ": " << lines[0];
      ++outcomes[lines[0]];
    }
    EXPECT_GT(outcomes.size(), 10u) << c.what;
  }
  // The title column of a marked UTF-8 file keeps them as well.
  const std::string csv = kMark + Utf8(u"id,宝贝名称\r\n1,\"" + title + u"\"\r\n");
  const test::CommandRun r = Run({"--csv", "宝贝名称", "-s", "0", "--seed", "1"}, csv);
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string row = r.out.substr(r.out.find("\r\n1,\"") + 5);
  EXPECT_EQ(CodePoints(row.substr(0, row.size() - 3)), CodePoints(Utf8(title)));
}

TEST_F(SellerFilesTest, Utf8ModesGiveTodaysResultsForCodePage936Titles) {
  // Titles the code page holds: --utf8 gives, draw for draw, the UTF-8 form
  // of what the code page mode gives.
  const std::u16string titles =
      u"2020新款 Nike运动鞋\n春夏新款连衣裙女士修身\nA手机壳 防摔 iPhone12\n半身裙，百搭\n";
  for (const char* seed : {"1", "2", "77"}) {
    const test::CommandRun gbk = Run({"--seed", seed, "-l", "3"}, Gbk(titles));
    const test::CommandRun utf8 = Run({"--seed", seed, "-l", "3", "-u"}, Utf8(titles));
    std::u16string text = AnsiCodePage().ToText(gbk.out);
    std::u16string lf;
    for (char16_t c : text) {
      if (c != u'\r') lf.push_back(c);
    }
    EXPECT_EQ(utf8.out, Utf8(lf)) << "seed " << seed;
  }
}

// A shop's export: quoted titles with commas, doubled quotes and a line
// break, other quoted fields, an empty line, no break after the last row.
const std::u16string kItems =
    u"商品ID,宝贝名称,价格,描述\r\n"
    u"1001,\"2020新款 Nike运动鞋, 男款\",299.00,\"舒适\"\"透气\"\"\r\n第二行\"\r\n"
    u"1002,春夏新款连衣裙女,159,\"a,b\"\r\n"
    u"\r\n"
    u"1003,\"\"\"爆款\"\"T恤\r\n纯棉\",59,c";

TEST_F(SellerFilesTest, CsvKeepsEveryByteButTheTitles) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {"code page 936, by name", {"--csv", "宝贝名称"}, Gbk(kItems)},
      {"code page 936, by number", {"--csv", "2"}, Gbk(kItems)},
      {"marked UTF-8", {"--csv", "宝贝名称"}, kMark + Utf8(kItems)},
      {"unmarked UTF-8 with --utf8", {"-u", "--csv", "2"}, Utf8(kItems)},
      {"tab-separated",
       {"--csv", "宝贝名称", "--tsv"},
       Gbk(u"商品ID\t宝贝名称\t价格\n1\t春夏新款, 连衣裙\t9\n2\t\"新\"\"款\"\t1\n")},
  };
  for (const Case& c : cases) {
    const std::string in = File("items.csv", c.file);
    std::vector<std::string> args = c.args;
    // A start beyond every title keeps each one as it is: the whole file
    // comes back byte for byte.
    args.insert(args.end(), {"--start", "999", "-o", PathOf("out.csv"), in});
    test::CommandRun r = Run(args);
    EXPECT_EQ(r.status, kExitSuccess) << c.what << ": " << r.err;
    EXPECT_EQ(ReadWhole(PathOf("out.csv")), c.file) << c.what;
    EXPECT_EQ(r.err, "") << c.what;

    // Scrambled: the titles change, the file keeps its length and its rows.
    args = c.args;
    args.insert(args.end(), {"--start", "0", "--level", "9", "--seed", "4", in});
    r = Run(args);
    EXPECT_EQ(r.status, kExitSuccess) << c.what << ": " << r.err;
    EXPECT_NE(r.out, c.file) << c.what;
    EXPECT_EQ(r.out.size(), c.file.size()) << c.what;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.file.substr(0, c.file.find('\n'))) << c.what;
  }
}

TEST_F(SellerFilesTest, CsvVariantsRepeatEachRow) {
  const std::string in = File("items.csv", Gbk(u"id,宝贝名称\r\n7,春夏新款连衣裙\r\n8,新款"));
  const test::CommandRun r = Run({"--csv", "宝贝名称", "--variants", "3", "-s", "0", in});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out + "\r\n", "\r\n");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Gbk(u"id,宝贝名称"));
  std::set<std::string> versions;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(lines[i].substr(0, 2), "7,");
    versions.insert(lines[i]);
  }
  EXPECT_EQ(versions.size(), 3u);
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(lines[i], Gbk(u"8,款新"));
}

TEST_F(SellerFilesTest, CsvFaultsWriteNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file;
    std::string err;  // after "title-scramble: PATH:", with FILE for PATH
  } cases[] = {
      {"a missing column name",
       {"--csv", "宝贝名称"},
       Gbk(u"id,标题\r\n1,新款\r\n"),
       "1: the header row has no column named \"宝贝名称\"\n"},
      {"a row without the column",
       {"--csv", "3"},
       Gbk(u"a,b,c\r\n1,2,3\r\n4,\"5\r\n6\"\r\n7,8,9\r\n"),
       "3: the row has 2 fields, so no column 3\n"},
      {"an unclosed quote",
       {"--csv", "2"},
       Gbk(u"a,b\r\n1,\"x\r\n"),
       "2: a quoted field is not closed before the end of the file\n"},
      {"a UTF-8 export read in code page 936, with the likely reason",
       {"--csv", "宝贝名称"},
       Utf8(u"id,宝贝名称\r\n1,新款\r\n"),
       "1: the header row has no column named \"宝贝名称\"\n"
       "title-scramble: warning: FILE: read as code page 936 (GBK), but it is UTF-8 with "
       "non-ASCII text; --utf8 reads it as UTF-8\n"},
      {"a UTF-16 export without a mark, with the likely reason",
       {"--csv", "宝贝名称"},
       Utf16Le(u"id,宝贝名称\r\n1,新款\r\n"),
       "1: the header row has no column named \"宝贝名称\"\n"
       "title-scramble: warning: FILE: read as code page 936 (GBK), but it looks like UTF-16 "
       "without a byte-order mark; save it as UTF-16 with a mark, or as UTF-8\n"},
      {"the same read as UTF-8",
       {"-u", "--csv", "宝贝名称"},
       Utf16Le(u"id,宝贝名称\r\n1,新款\r\n"),
       "1: the header row has no column named \"宝贝名称\"\n"
       "title-scramble: warning: FILE: read as UTF-8, but it looks like UTF-16 "
       "without a byte-order mark; save it as UTF-16 with a mark, or as UTF-8\n"},
  };
  for (const Case& c : cases) {
    const std::string in = File("items.csv", c.file);
    const std::string out = File("out.csv", "old content");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out, in});
    test::CommandRun r = Run(args);
    EXPECT_EQ(r.status, kExitFailure) << c.what;
    EXPECT_EQ(r.err, "title-scramble: " + in + ":" + WithPath(c.err, in)) << c.what;
    EXPECT_EQ(ReadWhole(out), "old content") << c.what;
    // Standard output gets nothing either.
    r = Run(c.args, c.file);
    EXPECT_EQ(r.status, kExitFailure) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
  const test::CommandRun bom = Run({"--csv", "1", "--bom"});
  EXPECT_EQ(bom.status, kExitUsage);
  EXPECT_EQ(Run({"--tsv"}).status, kExitUsage);
}

// Two CSV files joined are no CSV file: the second header row would follow
// the first file's last row (fused with it when that row has no line end),
// and in another encoding a second mark would stand mid-file. So --csv
// takes one input, and more are refused before anything is read or written.
TEST_F(SellerFilesTest, CsvRefusesSeveralInputs) {
  const std::string f1 = File("f1.csv", "title,p\n1title,1");
  const std::string f2 = File("f2.csv", kMark + "title,p\n2title,2\n");
  const std::string out = File("out.csv", "old content");
  const std::vector<std::string> cases[] = {
      {"-u", "--csv", "title", "-o", out, f1, f2},
      {"-u", "--csv", "title", f1, "-"},
      {"--csv", "1", "-", "-"},
  };
  for (const std::vector<std::string>& args : cases) {
    const test::CommandRun r = Run(args, "title\r\n");
    EXPECT_EQ(r.status, kExitUsage) << args.back();
    EXPECT_EQ(r.err,
              "title-scramble: --csv rewrites one file at a time, but 2 input files are named\n"
              "Try 'title-scramble --help' for more information.\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(ReadWhole(out), "old content");
  const test::CommandRun one = Run({"-u", "--csv", "title", "--start", "999", f1});
  EXPECT_EQ(one.status, kExitSuccess) << one.err;
  EXPECT_EQ(one.out, "title,p\n1title,1");
}

TEST_F(SellerFilesTest, MaxBytesNamesLongTitlesAndExitsWith3) {
  // 30 Chinese characters are 60 bytes in code page 936.
  const std::u16string thirty = u"春夏新款连衣裙女士修身显瘦中长款碎花雪纺裙子时尚气质百搭大码";
  ASSERT_EQ(Gbk(thirty).size(), 60u);
  const std::string input = Gbk(thirty + u"\r\n" + thirty + u"装\r\nab\r\n") + Gbk(thirty + u"款");
  const test::CommandRun plain = Run({"--seed", "5", "--start", "999"}, input);
  const test::CommandRun checked =
      Run({"--seed", "5", "--start", "999", "--max-bytes", "60"}, input);
  EXPECT_EQ(checked.status, kExitTooLong);
  EXPECT_EQ(checked.out, plain.out);
  EXPECT_EQ(checked.err,
            Utf8(u"title-scramble: standard input:2: 62 bytes, more than 60: " + thirty + u"装\n" +
                 u"title-scramble: standard input:4: 62 bytes, more than 60: " + thirty + u"款\n"));
  EXPECT_EQ(Run({"--max-bytes", "62"}, input).status, kExitSuccess);
  // UTF-8 output counts the code page 936 size.
  const test::CommandRun utf8 = Run({"-u", "--max-bytes", "60", "-s", "999"}, Utf8(thirty));
  EXPECT_EQ(utf8.status, kExitSuccess) << utf8.err;
  EXPECT_EQ(Run({"--max-bytes", "0"}).status, kExitUsage);
}

TEST_F(SellerFilesTest, ShortOptions) {
  const std::string input = Gbk(u"春夏新款连衣裙\r\n");
  EXPECT_EQ(Run({"-l", "3", "-s", "2", "-u", "--seed", "1"}, input).out,
            Run({"--level", "3", "--start", "2", "--utf8", "--seed", "1"}, input).out);
  EXPECT_EQ(Run({"-l3", "-s2", "--seed", "1"}, input).out,
            Run({"--level=3", "--start=2", "--seed", "1"}, input).out);
  const std::string out = PathOf("o.txt");
  EXPECT_EQ(Run({"-o", out, "-s", "999"}, input).status, kExitSuccess);
  EXPECT_EQ(ReadWhole(out), input);
  EXPECT_EQ(Run({"-V"}).out, Run({"--version"}).out);
  EXPECT_EQ(Run({"-h"}).out, Run({"--help"}).out);
  const std::string help = Run({"-h"}).out;
  EXPECT_NE(help.find("Examples:\n"), std::string::npos);
  EXPECT_NE(help.find("--csv 宝贝名称"), std::string::npos);
}

}  // namespace
}  // namespace ts
