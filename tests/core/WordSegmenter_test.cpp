#include "core/WordSegmenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/SeamMemo.h"
#include "core/ShopWords.h"
#include "core/TitleSpans.h"
#include "core/WordDictionary.h"

namespace ts {
namespace {

using test::Utf8;

// A small shop-title dictionary. The frequencies make 短裙女包臀裙子 a trap
// for greedy longest-first matching (短裙|女包|臀|裙子), while the most
// probable path is 短裙|女|包臀|裙子.
const WordDictionary& Fixture() {
  static const WordDictionary dict = WordDictionary::FromWordList(
      "短裙 200 n\n"
      "女 1000 n\n"
      "女包 300 n\n"
      "包臀 50 v\n"
      "包臀裙 40 n\n"
      "臀 5 n\n"
      "裙子 500 n\n"
      "裙 300 n\n"
      "新款 800 n\n"
      "运动 600 v\n"
      "运动鞋 300 n\n"
      "鞋 400 n\n"
      "连衣 50 n\n"
      "连衣裙 100 n\n"
      "包邮 300 v\n"
      "手机 500 n\n"
      "手机壳 200 n\n"
      "T恤 100 n\n"
      "c# 20 nz\n"
      "C++ 20 nz\n"
      "4s店 10 n\n"
      "男 900 n\n");
  return dict;
}

std::string Joined(const std::vector<std::u16string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += '|';
    out += Utf8(words[i]);
  }
  return out;
}

TEST(WordSegmenterTest, MostProbablePathWithRunsAndLoneCharacters) {
  const struct {
    std::u16string title;
    const char* words;
  } cases[] = {
      {u"", ""},
      {u"短裙女包臀裙子", "短裙|女|包臀|裙子"},
      {u"连衣裙", "连衣裙"},  // one likely word beats two
      {u"2020新款Nike运动鞋", "2020|新款|Nike|运动鞋"},
      {u"iPhone12手机壳", "iPhone12|手机壳"},  // a run stays whole
      {u"USB3.0-Type*C", "USB3.0-Type*C"},     // .+-* belong to runs
      {u"新款★包邮", "新款|★|包邮"},           // no word covers ★
      {u"鑫淼", "鑫淼"},  // nor these, but the character states make them one word
      {u"新款 连衣裙", "新款| |连衣裙"},
      {u"T恤男", "T恤|男"},  // a word may begin with a run
      {u"t恤男", "t恤|男"},  // ASCII letters in any case
      {u"AT恤", "AT|恤"},    // but never begin inside one
      {u"C#教程", "C#|教程"},
      {u"C++", "C++"},
      {u"C+++", "C+++"},  // nor end inside one
      {u"4S店", "4S店"},
      {u"男", "男"},
      {u"x", "x"},
      // Units hold joiners between letters and digits, and a trailing % or +.
      {u"160/84A女", "160/84A|女"},
      {u"Ｍ-４ＸＬ女", "Ｍ-４ＸＬ|女"},
      {u"SPF50+男", "SPF50+|男"},
      {u"100%男", "100%|男"},
      {u"12+256G", "12+256G"},
      {u"500g*2", "500g*2"},
      {u"男-", "男|-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(SegmentWords(c.title, Fixture())), c.words) << Utf8(c.title);
  }
}

TEST(WordSegmenterTest, EmptyDictionaryLeavesCharactersAndRuns) {
  const WordDictionary empty;
  EXPECT_EQ(Joined(SegmentWords(u"新款Nike 2020", empty)), "新|款|Nike| |2020");
  const WordDictionary no_words = WordDictionary::FromWordList("no frequency\n\n 12 x\n");
  EXPECT_TRUE(no_words.empty());
  EXPECT_EQ(Joined(SegmentWords(u"新款", no_words)), "新|款");
}

TEST(WordSegmenterTest, GapsInsideWordsAreMarked) {
  const std::u16string title = u"短裙女包臀裙子Nike";
  std::vector<std::uint8_t> inside(title.size() + 1, 0);
  inside[0] = 7;  // left as it is
  MarkGapsInsideWords(title, Fixture(), &inside);
  // 短裙|女|包臀|裙子|Nike: inside gaps 1, 4, 6, 8, 9, 10.
  const std::vector<std::uint8_t> expected = {7, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0};
  EXPECT_EQ(inside, expected);
}

// Read straight from the bytes, an ANSI title has the words of its text:
// the fixture's titles, and random bytes with lead bytes at the end, before
// a NUL and before another lead, bytes with no character and ASCII runs.
TEST(WordSegmenterTest, AnsiTitleHasTheWordsOfItsText) {
  const CodePage& cp = AnsiCodePage();
  std::vector<std::string> titles = {"",
                                     test::A(u"短裙女包臀裙子"),
                                     test::A(u"2020新款 T恤 C++ c#连衣裙"),
                                     test::A(u"手机壳") + "\x81",
                                     std::string("\x81\0", 2) + test::A(u"包邮"),
                                     "\x80\xFF" + test::A(u"运动鞋") + "\xFE\x81\x81"};
  std::mt19937 random(5);
  const std::string alphabet = test::A(u"短裙女包臀裙子新款运动鞋") + "Nn+4s .\x80\x81\xFF";
  for (int k = 0; k < 2000; ++k) {
    std::string title;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) title += alphabet[random() % alphabet.size()];
    if (random() % 8 == 0) title += '\0';
    titles.push_back(title);
  }
  std::vector<std::uint32_t> from_bytes;
  std::vector<std::uint32_t> from_text;
  for (const std::string& title : titles) {
    FindAnsiWordEnds(title, cp, Fixture(), &from_bytes);
    FindWordEnds(cp.ToText(title), Fixture(), &from_text);
    ASSERT_EQ(from_bytes, from_text) << Utf8(cp.ToText(title));
  }
}

// No word ends inside a unit (TitleSpans.h), wherever the unit stands among
// Chinese characters, blanks and other units: random titles of letters,
// digits and joiners, ASCII and full-width, between the fixture's words.
TEST(WordSegmenterTest, NoWordEndsInsideAUnit) {
  const std::u16string alphabet = u"短裙女包臀新款aZ09.+-*/%#&_ＡＺ０９．＋－／％ 、";
  std::mt19937 random(23);
  std::vector<std::uint32_t> ends;
  for (int k = 0; k < 3000; ++k) {
    std::u16string title;
    const std::size_t length = 1 + random() % 24;
    while (title.size() < length) title += alphabet[random() % alphabet.size()];
    std::vector<std::uint8_t> inside(title.size() + 1, 0);
    MarkGapsInsideUnits(title, &inside);
    FindWordEnds(title, Fixture(), &ends);
    for (const std::uint32_t end : ends) {
      ASSERT_EQ(inside[end], 0) << Utf8(title) << " ends a word at " << end;
    }
  }
}

// Frequencies of hundreds of digits, beyond what a double holds, still give
// a finite total and so a most probable path. Summed to infinity, they made
// every path equally impossible, and the walk past a run never ended.
TEST(WordSegmenterTest, HugeFrequenciesStillGiveAPath) {
  const std::string huge(400, '9');
  const WordDictionary dict =
      WordDictionary::FromWordList("新款 " + huge + " n\n连衣裙 " + huge + "\nab 5\n");
  ASSERT_TRUE(std::isfinite(dict.log_total()));  // else SegmentWords below would not return
  EXPECT_GT(dict.Find(u"新款").log_frequency, dict.Find(u"ab").log_frequency);
  EXPECT_EQ(Joined(SegmentWords(u"xy新款 连衣裙ab", dict)), "xy|新款| |连衣裙|ab");
}

// The gaps p at which both readings end a word and that `gaps` (when not
// empty) does not hold at 1: where word mode's tokens may end.
std::vector<std::uint32_t> BothEnd(const std::vector<std::uint32_t>& ends,
                                   const std::vector<std::uint32_t>& second_ends,
                                   const std::vector<std::uint8_t>& gaps) {
  std::vector<std::uint32_t> both;
  for (const std::uint32_t p : ends) {
    const bool second = std::find(second_ends.begin(), second_ends.end(), p) != second_ends.end();
    if (second && (gaps.empty() || gaps[p] != 1)) both.push_back(p);
  }
  return both;
}

// The tokens' reading leaves runs of single characters unsplit only where
// that changes no gap at which both readings end a word: over runs that a
// shop word covers (包邮 of the first reading, 包|邮 of the second), runs
// the first reading also splits, overlapping shop words (香辣味) and runs
// that units and blanks break, with and without the shop words' gaps.
TEST(WordSegmenterTest, TokenEndsAreWhereBothReadingsEndAWord) {
  const WordDictionary both = WordDictionary::WithSecondReading(
      "短裙 200\n女 1000\n裙子 500\n新款 800\n手机 500\n味 20\n",
      "包邮 300\n显瘦 300\n卫衣 300\n香辣 200\n辣味 200\n手机壳 100\n");
  ASSERT_TRUE(both.shop_words_in_table());
  std::vector<std::u16string> titles = {u"包邮显瘦卫衣",         u"香辣味女装短裙",
                                        u"的是不了人我在有他这", u"手机壳包邮S码",
                                        u"显瘦 人我在 卫衣",     u"女包邮裙子新款的是"};
  const std::u16string alphabet = u"包邮显瘦卫衣香辣味短裙女子新款手机壳的是不了人我在有他这 S";
  std::mt19937 random(17);
  for (int k = 0; k < 3000; ++k) {
    std::u16string title;
    const std::size_t length = random() % 20;
    while (title.size() < length) title += alphabet[random() % alphabet.size()];
    titles.push_back(title);
  }
  std::vector<std::uint32_t> ends, second_ends, token_ends, token_second_ends;
  for (const std::u16string& title : titles) {
    for (const bool with_gaps : {true, false}) {
      std::vector<std::uint8_t> gaps, token_gaps;
      if (with_gaps) {
        gaps.assign(title.size() + 1, 0);
        token_gaps.assign(title.size() + 1, 0);
      }
      FindWordEndsTwice(title, both, &ends, both.second_reading(), &second_ends,
                        with_gaps ? &gaps : nullptr);
      FindTokenWordEnds(title, both, &token_ends, both.second_reading(), &token_second_ends,
                        with_gaps ? &token_gaps : nullptr);
      EXPECT_EQ(token_gaps, gaps) << Utf8(title);
      EXPECT_EQ(BothEnd(token_ends, token_second_ends, token_gaps),
                BothEnd(ends, second_ends, gaps))
          << Utf8(title);
      if (!title.empty()) {
        EXPECT_EQ(token_ends.back(), title.size()) << Utf8(title);
        EXPECT_EQ(token_second_ends.back(), title.size()) << Utf8(title);
      }
    }
  }
}

// The first word of `ends` that ends after `seam`, or nothing where one
// ends at it: what a seam's reading keeps of a whole segmentation.
WordAcrossSeam WordAcrossOf(std::size_t seam, const std::vector<std::uint32_t>& ends) {
  std::size_t from = 0;
  for (const std::uint32_t end : ends) {
    if (end == seam) break;
    if (end > seam) return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(end)};
    from = end;
  }
  return {};
}

// ReadSeam gives, at every seam of a joined text, what the whole
// segmentation by both readings gives: over random joined texts of shop
// words, random Chinese characters (runs the character-state model
// splits), units and blanks, by dictionaries that share their table, by
// two of their own and by one alone; with the installed dictionary and
// the shop words where there is one.
TEST(WordSegmenterTest, SeamReadingIsTheFirstWordAcrossOfTheWholeSegmentation) {
  struct Readings {
    const char* name;
    const WordDictionary* dict;
    const WordDictionary* second;
  };
  static const WordDictionary both = WordDictionary::WithSecondReading(
      "短裙 200\n女 1000\n裙子 500\n新款 800\n手机 500\n味 20\n",
      "包邮 300\n显瘦 300\n卫衣 300\n香辣 200\n辣味 200\n手机壳 100\n");
  static const WordDictionary other = WordDictionary::FromWordList("女包 300\n包邮 200\n裙 10\n");
  static const WordDictionary empty;
  // Runs of single characters that are listed words as a whole, which are
  // not split again although the path takes their characters one by one.
  static const WordDictionary runs = WordDictionary::WithSecondReading(
      "手机 1\n手 100000000\n机 100000000\n新款 1\n新 100000000\n款 100000000\n", "");
  std::vector<Readings> readings = {{"shared", &both, both.second_reading()},
                                    {"own tables", &Fixture(), &other},
                                    {"one", &Fixture(), nullptr},
                                    {"empty second", &both, &empty},
                                    {"listed runs", &runs, runs.second_reading()}};
  std::ifstream file("/usr/lib/python3/dist-packages/jieba/dict.txt", std::ios::binary);
  static WordDictionary installed;
  if (file) {
    std::stringstream bytes;
    bytes << file.rdbuf();
    installed = WordDictionary::WithSecondReading(bytes.str(), ShopWordList());
    readings.push_back({"installed", &installed, installed.second_reading()});
  }
  const std::u16string pieces[] = {
      u"包邮",   u"显瘦", u"卫衣",   u"香辣", u"辣味", u"手机壳", u"连衣裙", u"新款", u"短裙",
      u"女",     u"运动", u"羽绒服", u"XL",   u"2024", u"3.5",    u"L-XXL",  u"cm",   u" ",
      u"\u3000", u"T恤",  u"的",     u"是",   u"了",   u"纯棉",   u"USB"};
  std::mt19937 random(29);
  std::vector<std::u16string> texts = {
      u"的是不了人我在有他这", u"香辣味女装短裙", u"包邮显瘦", u"手机", u"新款手机", u"手机新款"};
  for (int k = 0; k < 4000; ++k) {
    std::u16string text;
    const std::size_t length = 1 + random() % (2 * kSeamReach);
    while (text.size() < length) {
      if (random() % 3 == 0) {
        text += static_cast<char16_t>(0x4E00 + random() % 0x51D6);  // a random Chinese character
      } else {
        text += pieces[random() % std::size(pieces)];
      }
    }
    texts.push_back(text.substr(0, length));
  }
  std::vector<std::uint32_t> ends, second_ends;
  for (const Readings& r : readings) {
    for (const std::u16string& text : texts) {
      FindWordEndsTwice(text, *r.dict, &ends, r.second, &second_ends);
      for (std::size_t seam = 0; seam <= text.size() + 1; ++seam) {
        const SeamReading read = ReadSeam(text, seam, *r.dict, r.second);
        const WordAcrossSeam first = WordAcrossOf(seam, ends);
        const WordAcrossSeam second =
            r.second == nullptr ? WordAcrossSeam{} : WordAcrossOf(seam, second_ends);
        const std::string where =
            std::string(r.name) + " " + Utf8(text) + " at " + std::to_string(seam);
        EXPECT_EQ(read.first.from, first.from) << where;
        EXPECT_EQ(read.first.to, first.to) << where;
        EXPECT_EQ(read.second.from, second.from) << where;
        EXPECT_EQ(read.second.to, second.to) << where;
      }
    }
  }
}

// The installed shop-title dictionary, where there is one: the words that
// matter in titles come out whole.
TEST(WordSegmenterTest, InstalledDictionaryKeepsCommonTitleWords) {
  std::ifstream file("/usr/lib/python3/dist-packages/jieba/dict.txt", std::ios::binary);
  if (!file) GTEST_SKIP() << "no installed dictionary (package python3-jieba)";
  std::stringstream bytes;
  bytes << file.rdbuf();
  const WordDictionary dict = WordDictionary::FromWordList(bytes.str());
  EXPECT_GT(dict.word_count(), 300000u);
  const struct {
    std::u16string title;
    const char* words;
  } cases[] = {
      {u"2020新款 Nike运动鞋", "2020|新款| |Nike|运动鞋"},
      {u"半身裙", "半身裙"},
      {u"夏季连衣裙", "夏季|连衣裙"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Joined(SegmentWords(c.title, dict)), c.words) << Utf8(c.title);
  }
}

}  // namespace
}  // namespace ts
